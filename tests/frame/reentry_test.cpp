// Messages the host sends while the plug-in waits for it: from inside a
// request of an operation on a blank, or while one of the plug-in's dialogs
// is open.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "blank/rmt_blank.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
#include "frame/reentry.h"
#include "platform/cp1251.h"
#include "support/fake_host.h"
#include "support/test_kind.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"

namespace vx {
namespace {

using test::FakeHost;
using test::Send;

// A blank whose creation and tick ask the host something (a message shown),
// which is where the host talks back in these tests.
class AskingBlank : public test::TestBlank {
public:
    using TestBlank::TestBlank;
    const tBlankClass& Class() const override;
    // Creation shows a message, so the host's show-message handler, and with it the fixture's
    // during, runs while the blank is still being made.
    void AfterCreate(bool) override { ShowText("made"); }
    void Tick() override {
        // ShowText comes before the counter, so work done inside the host's answer sees Ticks
        // unchanged; the tests rely on this when they expect 0 inside.
        ShowText("tick");
        ++Ticks();
    }
    void HostEvent(int32_t value) override { Events().push_back(value); }
    // Function-local statics shared by every AskingBlank; they outlive a test, so the fixture
    // resets them.
    static int& Ticks() {
        static int ticks = 0;
        return ticks;
    }
    static std::vector<int32_t>& Events() {
        static std::vector<int32_t> events;
        return events;
    }
};

class AskingBlankClass : public test::TestBlankClass {
public:
    std::unique_ptr<tRMTBlank> Create(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t low,
                                      int32_t high) const override {
        // The test kind builds AskingBlank through this class, so every blank it creates calls
        // back into the host.
        return std::make_unique<AskingBlank>(hostHandle, sessionHandle, low, high);
    }
};
const AskingBlankClass kAskingClass;
const tBlankClass& AskingBlank::Class() const { return kAskingClass; }

constexpr vx_handle_t kHostHandle = 0x3001;

class Reentry : public ::testing::Test {
protected:
    // Clears the shared statics and the freed list, which would otherwise carry results from
    // earlier tests.
    Reentry() {
        test::TestBlank::Freed().clear();
        AskingBlank::Ticks() = 0;
        AskingBlank::Events().clear();
        // The host answers a shown message after it did what the test has it do.
        host.On(VX_REQ_SHOW_MESSAGE, [this](vx_handle_t, RecordView*, int32_t*) {
            // std::exchange clears during before running it, so the work runs once even if it
            // leads to another shown message inside itself.
            if (auto work = std::exchange(during, nullptr)) work();
            return true;
        });
    }
    // The blank's answer to "is it ready": code 4 once it is gone for the host.
    test::MessageResult AskReady(vx_handle_t h) {
        auto rec = test::MakeRecord(sizeof(tMsgValue));
        return Send(h, VX_MSG_BLANK_IS_READY, &rec);
    }

    // Members are built in declaration order: the kind is installed and the host exists before the
    // session starts.
    test::ScopedKind kind{&kAskingClass};
    FakeHost host;
    test::PluginSession session{host};
    std::function<void()> during;  // what the host does inside its next answer
};

TEST_F(Reentry, ABlankReleasedInTheMiddleOfATickIsGoneAtOnceAndFreedWhenTheTickEnds) {
    const vx_handle_t h = test::CreateBlank(kHostHandle);
    ASSERT_NE(h, 0u);
    test::MessageResult released{}, asked{};
    std::vector<vx_handle_t> freedInside;
    // Inside the tick's shown message: release the blank, ask whether it is ready, and note what
    // has been freed so far.
    during = [&] {
        released = Send(h, VX_MSG_RELEASE_OBJECT, nullptr);
        asked = AskReady(h);
        freedInside = test::TestBlank::Freed();
    };
    const test::MessageResult tick = Send(h, VX_MSG_BLANK_TICK, nullptr);
    EXPECT_TRUE(released.Result);
    EXPECT_EQ(released.Code, VX_CODE_OK);
    // Once released, the blank no longer answers the host, even though the tick still holds it.
    EXPECT_FALSE(asked.Result);
    EXPECT_EQ(asked.Code, VX_CODE_OBJECT_NOT_AVAILABLE);
    EXPECT_TRUE(freedInside.empty());  // the tick still works with it
    EXPECT_TRUE(tick.Result);
    EXPECT_EQ(AskingBlank::Ticks(), 1);
    // The blank is freed only after the tick returns, and the freed list records it by its host
    // handle.
    EXPECT_EQ(test::TestBlank::Freed(), std::vector<vx_handle_t>{kHostHandle});
    EXPECT_EQ(ReleasedObjectsWaiting(), 0u);
    // A second release finds nothing: it reports no result but still returns VX_CODE_OK.
    const test::MessageResult again = Send(h, VX_MSG_RELEASE_OBJECT, nullptr);
    EXPECT_FALSE(again.Result);
    EXPECT_EQ(again.Code, VX_CODE_OK);
}

TEST_F(Reentry, ABlankReleasedWhileItIsMadeIsNotMade) {
    // The registry is empty, so the blank being made will get kFirstBlankHandle; the release
    // reaches it while creation shows its message.
    during = [] { Send(tObjectManager::kFirstBlankHandle, VX_MSG_RELEASE_OBJECT, nullptr); };
    auto rec = test::MakeRecord(sizeof(tMsgCreateBlank));
    RecordView view(rec.data(), uint32_t(rec.size()));
    view.SetU32(offsetof(tMsgCreateBlank, HostHandle), kHostHandle);
    view.SetI32(offsetof(tMsgCreateBlank, ServiceIdLow), 1);
    const test::MessageResult made = Send(0, VX_MSG_CREATE_BLANK, &rec);
    EXPECT_FALSE(made.Result);
    // Creation reports VX_CODE_BLANK_NOT_CREATED, registers nothing and still frees the blank it
    // built.
    EXPECT_EQ(made.Code, VX_CODE_BLANK_NOT_CREATED);
    EXPECT_EQ(ObjectManager()->Count(), 0u);
    EXPECT_EQ(test::TestBlank::Freed(), std::vector<vx_handle_t>{kHostHandle});
}

// What a message for a blank in the middle of a tick gets, and when it runs.
struct BusyCase {
    const char* what;
    uint32_t msg;
    uint32_t size;  // 0: no record
    bool result;
    int32_t code;
};

// gtest calls this to print a parameter, so failures name the case by its description.
void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.what; }

class MessagesForABusyBlank : public Reentry, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(MessagesForABusyBlank, AreServedWaitOrAreRefused) {
    const BusyCase& c = GetParam();
    const vx_handle_t h = test::CreateBlank(kHostHandle);
    ASSERT_NE(h, 0u);
    test::MessageResult inside{};
    int ticksInside = -1;
    std::string lastError;
    during = [&] {
        std::vector<uint8_t> rec = test::MakeRecord(c.size);
        // Only the host event reads a value; 42 lets the later check tell that this event was the
        // one delivered.
        if (c.msg == VX_MSG_BLANK_HOST_EVENT) RecordView(rec.data(), c.size).SetI32(offsetof(tMsgValue, Value), 42);
        inside = Send(h, c.msg, c.size > 0 ? &rec : nullptr);
        ticksInside = AskingBlank::Ticks();
        // Read while the tick is still running; the dynamic_cast expects the handle to still name
        // a registered tRMTBlank.
        lastError = dynamic_cast<tRMTBlank*>(ObjectManager()->FindObject(h))->LastError;
    };
    EXPECT_TRUE(Send(h, VX_MSG_BLANK_TICK, nullptr).Result);
    EXPECT_EQ(inside.Result, c.result);
    EXPECT_EQ(inside.Code, c.code);
    // Ticks still 0 inside shows that a waiting tick did not run inside the first, and that
    // answered messages were served before the first tick finished.
    EXPECT_EQ(ticksInside, 0);  // whatever ran inside, ran before the tick was done
    if (!c.result) {
        // A refused message leaves the busy text in the blank's LastError.
        EXPECT_EQ(lastError, std::string("Бланк занят: операция не завершена!"_cp));
    }
    // A tick that waited ran after the first; an event waited for it too.
    if (c.msg == VX_MSG_BLANK_TICK) {
        EXPECT_EQ(AskingBlank::Ticks(), 2);
    }
    if (c.msg == VX_MSG_BLANK_HOST_EVENT) {
        EXPECT_EQ(AskingBlank::Events(), std::vector<int32_t>{42});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reentry, MessagesForABusyBlank,
    ::testing::Values(BusyCase{"tick waits", VX_MSG_BLANK_TICK, 0, true, VX_CODE_OK},
                      BusyCase{"host event waits", VX_MSG_BLANK_HOST_EVENT, sizeof(tMsgValue), true, VX_CODE_OK},
                      BusyCase{"archive refused", VX_MSG_BLANK_ARCHIVE, sizeof(tMsgValue), false, VX_CODE_ERROR},
                      BusyCase{"may archive refused", VX_MSG_BLANK_CAN_ARCHIVE, sizeof(tMsgValue), false, VX_CODE_ERROR},
                      BusyCase{"talk limit refused", VX_MSG_BLANK_CHECK_TALK_LIMIT, sizeof(tMsgValue), false, VX_CODE_ERROR},
                      BusyCase{"is ready served", VX_MSG_BLANK_IS_READY, sizeof(tMsgValue), true, VX_CODE_OK}),
    [](const ::testing::TestParamInfo<BusyCase>& param) {
        // gtest test names take only letters, digits and underscores, so spaces in the description
        // become underscores.
        std::string name = param.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(Reentry, EventsThatWaitRunInTheOrderTheyCame) {
    const vx_handle_t h = test::CreateBlank(kHostHandle);
    during = [&] {
        for (int32_t value : {1, 2, 3}) {
            auto rec = test::MakeRecord(sizeof(tMsgValue));
            RecordView(rec.data(), sizeof(tMsgValue)).SetI32(offsetof(tMsgValue, Value), value);
            Send(h, VX_MSG_BLANK_HOST_EVENT, &rec);
        }
        // None of the three events has run yet; they wait for the tick.
        EXPECT_TRUE(AskingBlank::Events().empty());
    };
    Send(h, VX_MSG_BLANK_TICK, nullptr);
    // After the tick ends, the queued events are delivered in the order they were sent.
    EXPECT_EQ(AskingBlank::Events(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(Reentry, FinalizeOrInitializeFromInsideARequestIsRefused) {
    const vx_handle_t h = test::CreateBlank(kHostHandle);
    int32_t finalizeCode = -1, initializeCode = -1;
    vx_bool_t finalized = 1, initialized = 1;
    during = [&] {
        // Finalize and Initialize called while a request is in progress both fail with
        // VX_CODE_ERROR.
        finalized = PT_Finalize(&finalizeCode);
        int32_t kindId = 0;
        const char* kindName = nullptr;
        initialized = PT_Initialize(nullptr, &kindId, &kindName, FakeHost::Callback(), &initializeCode);
    };
    Send(h, VX_MSG_BLANK_TICK, nullptr);
    EXPECT_EQ(finalized, 0);
    EXPECT_EQ(finalizeCode, VX_CODE_ERROR);
    EXPECT_EQ(initialized, 0);
    EXPECT_EQ(initializeCode, VX_CODE_ERROR);
    // The blank still answers afterwards, so neither refused call tore down or replaced the
    // plug-in's objects.
    EXPECT_TRUE(AskReady(h).Result);  // nothing was freed or replaced
    EXPECT_TRUE(test::TestBlank::Freed().empty());
}

// While one of the plug-in's dialogs is open, the window takes no blank and
// shows no stored text; giving it back is carried out.
TEST_F(Reentry, TheWindowChangesHandsOnlyWhenNoDialogIsOpen) {
    const vx_handle_t first = test::CreateBlank(kHostHandle);
    const vx_handle_t second = test::CreateBlank(kHostHandle + 1);
    // The window's handle when the blank is shown in it, else 0.
    auto show = [&](vx_handle_t h) {
        auto rec = test::MakeRecord(sizeof(tMsgValue));
        EXPECT_TRUE(Send(h, VX_MSG_BLANK_SHOW_IN_WINDOW, &rec).Result);
        // The window handle is written back into the same record's Value field; it is 0 when the
        // window refused the blank.
        return RecordView(rec.data(), sizeof(tMsgValue)).U32(offsetof(tMsgValue, Value));
    };
    auto showText = [&] {
        const std::string text = "1=7\r\n";
        auto rec = test::MakeRecord(sizeof(tMsgShowText) + uint32_t(text.size()) + 1);
        RecordView view(rec.data(), uint32_t(rec.size()));
        // The record holds a tMsgShowText header followed by the text at DataOffset. It has room
        // for one byte past the text, and DataLength counts that byte.
        view.SetI32(offsetof(tMsgShowText, DataLength), int32_t(text.size()) + 1);
        view.SetI32(offsetof(tMsgShowText, DataOffset), sizeof(tMsgShowText));
        for (std::size_t i = 0; i < text.size(); ++i) view.SetByte(sizeof(tMsgShowText) + uint32_t(i), uint8_t(text[i]));
        return Send(0, VX_MSG_WINDOW_SHOW_TEXT, &rec);
    };

    auto& backend = ui::tHeadlessBackend::Instance();
    uint32_t shownInDialog = 1;
    test::MessageResult textInDialog{}, givenBack{};
    // A raw pointer to the plug-in's window, read both inside and after the dialog.
    const tBlankWindow* window = PluginInfo().Window.get();
    const tRMTBlank* inWindowAfterRefusals = nullptr;
    // This runs while the modal dialog is open. The second blank is refused the window and the
    // text is refused, yet the first blank can still give the window back.
    backend.onModalOpen = [&](ui::tForm&) {
        EXPECT_TRUE(PluginDialogOpen());
        shownInDialog = show(second);
        textInDialog = showText();
        inWindowAfterRefusals = window->ShownBlank();
        givenBack = Send(first, VX_MSG_BLANK_RELEASE_WINDOW, nullptr);
    };
    // The first blank must be in the window before the dialog opens, so the refusals inside can be
    // told from an empty window.
    ASSERT_NE(show(first), 0u);
    ui::tForm dialog("dialog");
    dialog.ShowModal();
    // Cleared so later modals in other tests do not rerun this hook.
    backend.onModalOpen = nullptr;

    EXPECT_EQ(shownInDialog, 0u);
    EXPECT_FALSE(textInDialog.Result);
    EXPECT_EQ(textInDialog.Code, VX_CODE_WINDOW_SHOW_FAILED);
    EXPECT_EQ(inWindowAfterRefusals, ObjectManager()->FindObject(first));
    EXPECT_TRUE(givenBack.Result);
    EXPECT_EQ(window->ShownBlank(), nullptr);
    EXPECT_FALSE(PluginDialogOpen());
    EXPECT_NE(show(second), 0u);  // once the dialog is closed
}

}  // namespace
}  // namespace vx
