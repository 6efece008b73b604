/*
 * Tests for the plugin's exported entry points and the host channel. PT_Initialize reports the
 * blank kind, stores the application handle and the host callback, and makes a hidden window.
 * PT_Finalize undoes this, frees the blanks still registered and drops the object manager.
 * SendHostRequest only calls the host callback between these two calls. It turns callback
 * exceptions into failures and reads only the low byte of the answer. PT_ProcessMessage turns
 * exceptions from its handler into code 1.
 */
#include <gtest/gtest.h>

#include "blank/blank_window.h"
#include "frame/host_channel.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
#include "platform/cp1251.h"
#include "support/fake_host.h"
#include "support/test_kind.h"

namespace vx {
namespace {

using test::FakeHost;
using test::PluginSession;

TEST(Exports, InitializeAnswersTheTicketKindAndMakesAHiddenWindow) {
    FakeHost host;
    int32_t kindId = 0;
    const char* kindName = nullptr;
    int32_t code = -1;
    int appWindow = 0;
    // A result of 1 with code 0 is success. The kind id 1 and the name "Талон" come from the kind
    // that is registered.
    ASSERT_EQ(PT_Initialize(&appWindow, &kindId, &kindName, FakeHost::Callback(), &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(kindId, 1);
    EXPECT_EQ(std::string_view(kindName), "Талон"_cp);
    EXPECT_EQ(ApplicationHandle(), &appWindow);
    ASSERT_TRUE(PluginInfo().Window);
    EXPECT_FALSE(PluginInfo().Window->IsVisible());
    EXPECT_EQ(PluginInfo().HostCallback, FakeHost::Callback());

    ASSERT_EQ(PT_Finalize(&code), 1);
    EXPECT_EQ(code, 0);
    // Finalize puts back the handle that was there before Initialize, which is nullptr in this
    // test.
    EXPECT_EQ(ApplicationHandle(), nullptr);  // the previous handle is back
    EXPECT_FALSE(PluginInfo().Window);
    EXPECT_EQ(PluginInfo().HostCallback, nullptr);
}

TEST(Exports, InitializeWithoutABlankKindFailsWithCode2AndTouchesNothing) {
    test::ScopedTestKind kind;
    PluginInfo().BlankClass = nullptr;
    FakeHost host;
    int32_t kindId = -5;
    const char* kindName = nullptr;
    int32_t code = -1;
    int appWindow = 0;
    // Without a blank class the result is 0 and the code is 2. kindId keeps its -5, and no handle,
    // window or callback is set.
    EXPECT_EQ(PT_Initialize(&appWindow, &kindId, &kindName, FakeHost::Callback(), &code), 0);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(kindId, -5);
    EXPECT_EQ(ApplicationHandle(), nullptr);
    EXPECT_FALSE(PluginInfo().Window);
    EXPECT_EQ(PluginInfo().HostCallback, nullptr);
    PT_Finalize(nullptr);
}

TEST(Exports, NullCodePointersAreAccepted) {
    FakeHost host;
    int32_t kindId = 0;
    const char* kindName = nullptr;
    // A null code pointer is skipped on every call rather than written to.
    EXPECT_EQ(PT_Initialize(nullptr, &kindId, &kindName, FakeHost::Callback(), nullptr), 1);
    EXPECT_EQ(PT_ProcessMessage(0, 0x20000, nullptr, nullptr), 0);
    EXPECT_EQ(PT_Finalize(nullptr), 1);
}

TEST(Exports, NullKindPointerFailsWithCode1) {
    FakeHost host;
    const char* kindName = nullptr;
    int32_t code = -1;
    // A null kind id pointer or a null kind name pointer each fail with code 1. Finalize still
    // succeeds afterwards.
    EXPECT_EQ(PT_Initialize(nullptr, nullptr, &kindName, FakeHost::Callback(), &code), 0);
    EXPECT_EQ(code, 1);
    int32_t kindId = 0;
    EXPECT_EQ(PT_Initialize(nullptr, &kindId, nullptr, FakeHost::Callback(), &code), 0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(PT_Finalize(&code), 1);
}

TEST(Exports, FinalizeWithoutInitializeSucceeds) {
    int32_t code = -1;
    EXPECT_EQ(PT_Finalize(&code), 1);
    EXPECT_EQ(code, 0);
}

TEST(Exports, FinalizeFreesBlanksStillRegisteredInRegistrationOrder) {
    test::ScopedTestKind kind;
    FakeHost host;
    {
        PluginSession session(host);
        ASSERT_TRUE(session.Initialized);
        ASSERT_NE(test::CreateBlank(501), 0u);
        ASSERT_NE(test::CreateBlank(502), 0u);
        EXPECT_EQ(ObjectManager()->Count(), 2u);
    }
    // Leaving the session's scope finalizes the plugin. Blanks are freed in the order they were
    // created, and the object manager is gone afterwards.
    EXPECT_EQ(test::TestBlank::Freed(), (std::vector<vx_handle_t>{501, 502}));
    EXPECT_EQ(ObjectManager(), nullptr);
}

TEST(HostChannel, RequestsFailWithCode10OutsideTheInitializedSpan) {
    FakeHost host;
    host.SetDefaultAnswer(true);
    int32_t code = -1;
    // Before Initialize there is no callback, so the request fails with code 10 without reaching
    // the host.
    EXPECT_FALSE(SendHostRequest(0, VX_REQ_IS_HOST_BUSY, nullptr, &code));
    EXPECT_EQ(code, 10);
    {
        PluginSession session(host);
        EXPECT_TRUE(SendHostRequest(0, VX_REQ_IS_HOST_BUSY, nullptr, &code));
        EXPECT_EQ(code, 0);
    }
    host.ClearRequests();
    EXPECT_FALSE(SendHostRequest(0, VX_REQ_IS_HOST_BUSY, nullptr, &code));
    EXPECT_EQ(code, 10);
    // After Finalize the old callback is still the fake host's, but it is never called. The
    // request fails with 10 instead.
    EXPECT_TRUE(host.Requests().empty());  // the stale callback is never called
}

TEST(HostChannel, PassesKindHandleCodeAndRecordAndReadsTheLowByte) {
    FakeHost host;
    PluginSession session(host);
    // Making the window already sends requests to the host. They are cleared so that the one below
    // is the only one recorded.
    host.ClearRequests();  // what the window asked while it was made
    host.On(VX_REQ_GET_HOST_SETTING, [](vx_handle_t, RecordView* rec, int32_t* code) {
        rec->SetI32(offsetof(tReqSetting, Value), 42);
        *code = 0;
        return true;
    });
    OutRecord rec(sizeof(tReqSetting));
    rec.View().SetI32(offsetof(tReqSetting, Number), 101);
    int32_t code = -1;
    EXPECT_TRUE(SendHostRequest(0x1234, VX_REQ_GET_HOST_SETTING, rec.Data(), &code));
    // The value 42 written by the host handler is read back from rec, so the host answers in the
    // caller's record.
    EXPECT_EQ(rec.View().I32(offsetof(tReqSetting, Value)), 42);
    ASSERT_EQ(host.Requests().size(), 1u);
    const auto& r = host.Requests()[0];
    // The request carries the plugin's kind id, which is 1 as reported by PT_Initialize.
    EXPECT_EQ(r.KindId, 1);
    EXPECT_EQ(r.Handle, 0x1234u);
    EXPECT_EQ(r.Code, VX_REQ_GET_HOST_SETTING);
    EXPECT_EQ(r.Record.size(), 21u);
}

vx_bool_t VX_STDCALL AnswerWithHighBitsOnly(int32_t, vx_handle_t, int32_t, void*, int32_t*) {
    // Only the low byte of the answer counts, so 0x100 reads as false.
    return 0x100;  // low byte 0: False
}

vx_bool_t VX_STDCALL Throwing(int32_t, vx_handle_t, int32_t, void*, int32_t*) {
    throw std::runtime_error("host failed");
}

TEST(HostChannel, CallbackFailuresAreReportedNotPropagated) {
    FakeHost host;
    PluginSession session(host);
    int32_t code = -1;
    PluginInfo().HostCallback = &AnswerWithHighBitsOnly;
    EXPECT_FALSE(SendHostRequest(0, VX_REQ_IS_HOST_BUSY, nullptr, &code));
    // The callback's exception is caught: the request gives false and sets code 1.
    PluginInfo().HostCallback = &Throwing;
    EXPECT_FALSE(SendHostRequest(0, VX_REQ_IS_HOST_BUSY, nullptr, &code));
    EXPECT_EQ(code, 1);
    // The fake callback is restored so that finalizing the session at scope end talks to the fake
    // host.
    PluginInfo().HostCallback = FakeHost::Callback();
}

TEST(ProcessMessage, HandlerErrorsBecomeCode1) {
    test::ScopedTestKind kind;
    PluginInfo().MessageHandler = [](vx_handle_t, uint32_t, void*, int32_t*) VX_STDCALL -> vx_bool_t {
        throw std::runtime_error("boom");
    };
    int32_t code = -1;
    // The exception thrown by the handler does not leave PT_ProcessMessage. The result is 0 and
    // code is set to 1.
    EXPECT_EQ(PT_ProcessMessage(0, 1, nullptr, &code), 0);
    EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace vx
