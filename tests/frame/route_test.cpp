/*
 * Tests for the plug-in's message router. Each test drives it through test::Send with a handle, a
 * message code and an optional record, then checks the result flag, the answer code and the
 * record's bytes afterwards. Records come from MakeRecord. Fields are written and read back
 * through RecordView at offsets taken from the message structs, so the tests follow the structs'
 * layout. Blanks are made with test::CreateBlank and addressed by the handle it returns, and
 * ObjectManager's count shows whether a create registered anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "blank/blank_window.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
#include "support/fake_host.h"
#include "support/test_kind.h"

namespace vx {
namespace {

using test::FakeHost;
using test::MakeRecord;
using test::Send;

class Route : public ::testing::Test {
protected:
    FakeHost host;
    // session is built from host, and members are constructed in declaration order, so host must
    // stay declared above it.
    test::PluginSession session{host};
};

// Handle 0 with class 0x20001 gets answer code 3 in two places: the returned Code and the Code
// field of the record's own header, whose Success byte is left 0.
TEST_F(Route, UnassignedClassAnswersCode3InOutParamAndHeader) {
    auto rec = MakeRecord(16);
    auto r = Send(0, 0x20001, &rec);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 3);
    RecordView view(rec.data(), 16);
    EXPECT_EQ(view.I32(offsetof(tMsgHeader, Code)), 3);
    EXPECT_EQ(view.Byte(offsetof(tMsgHeader, Success)), 0);
}

TEST_F(Route, ShortRecordIsLeftUntouchedWhateverTheMessage) {
    // The messages span several classes, so the size check is shown to come before any routing by
    // message.
    for (uint32_t msg : {1u, 2u, 0x30001u, 0x50004u, 0x70000u}) {
        // The 0xCC fill past the declared size would reveal any write beyond it.
        std::vector<uint8_t> rec(sizeof(tMsgHeader) + 3, 0xCC);
        InitRecord(rec.data(), sizeof(tMsgHeader) - 1);  // too short even for the header
        // The copy is compared byte for byte after the call, so even a write into the header fails
        // the test.
        auto before = rec;
        auto r = Send(0, msg, &rec);
        EXPECT_FALSE(r.Result) << msg;
        EXPECT_EQ(r.Code, 7) << msg;
        EXPECT_EQ(rec, before) << msg;
    }
}

TEST_F(Route, ObjectMessageCodesOutsideTheTableAnswerCode3) {
    // Handle 0 with codes 0, 7 and 0xFFFF in a roomy 64-byte record answers code 3, the same as an
    // unassigned class.
    for (uint32_t msg : {0u, 7u, 0xFFFFu}) {
        auto rec = MakeRecord(64);
        auto r = Send(0, msg, &rec);
        EXPECT_FALSE(r.Result) << msg;
        EXPECT_EQ(r.Code, 3) << msg;
    }
}

TEST_F(Route, ReleaseOfAnUnknownHandleAnswersFalseWithCode0) {
    // A handle that was never created, sent with no record, gives false with code 0 rather than an
    // error code.
    auto r = Send(12345, VX_MSG_RELEASE_OBJECT, nullptr);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 0);
}

TEST_F(Route, CreateBlankNeedsAServiceId) {
    // Both service id halves -1 make CreateBlank return 0 and register nothing.
    EXPECT_EQ(test::CreateBlank(10, 0, -1, -1), 0u);
    EXPECT_EQ(ObjectManager()->Count(), 0u);
    // The same refusal through the raw message: only the two service id halves are set, and the
    // answer is code 201.
    auto rec = MakeRecord(sizeof(tMsgCreateBlank));
    RecordView(rec.data(), sizeof(tMsgCreateBlank)).SetI32(offsetof(tMsgCreateBlank, ServiceIdLow), -1);
    RecordView(rec.data(), sizeof(tMsgCreateBlank)).SetI32(offsetof(tMsgCreateBlank, ServiceIdHigh), -1);
    auto r = Send(0, VX_MSG_CREATE_BLANK, &rec);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 201);
    EXPECT_NE(test::CreateBlank(11, 0, -1, 5), 0u);  // one half -1 is enough
}

// DataOffset points just past the struct, where 3 bytes remain, and DataLength asks for 10, so the
// text would end 7 bytes outside the record. The answer is code 7, BlankHandle stays 0 and no
// object is registered.
TEST_F(Route, CreateBlankRejectsATextAreaOutsideTheRecord) {
    auto rec = MakeRecord(sizeof(tMsgCreateBlank) + 3);
    RecordView view(rec.data(), uint32_t(rec.size()));
    view.SetI32(offsetof(tMsgCreateBlank, ServiceIdLow), 1);
    view.SetI32(offsetof(tMsgCreateBlank, DataLength), 10);  // 10 bytes where 3 follow the record
    view.SetI32(offsetof(tMsgCreateBlank, DataOffset), sizeof(tMsgCreateBlank));
    auto r = Send(0, VX_MSG_CREATE_BLANK, &rec);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 7);
    EXPECT_EQ(view.I32(offsetof(tMsgCreateBlank, BlankHandle)), 0);
    EXPECT_EQ(ObjectManager()->Count(), 0u);
}

TEST_F(Route, TypeCodesOfTheTicketKind) {
    // The record has room for exactly one 4-byte code after the Capacity field.
    auto rec = MakeRecord(offsetof(tMsgGetTypeCodes, Codes) + sizeof(int32_t));
    RecordView view(rec.data(), uint32_t(rec.size()));
    // A capacity of 4 bytes fits one code. The call succeeds, leaves Capacity at 4 and writes 1100
    // as the first code.
    view.SetI32(offsetof(tMsgGetTypeCodes, Capacity), 4);
    auto r = Send(0, VX_MSG_GET_TYPE_CODES, &rec);
    EXPECT_TRUE(r.Result);
    EXPECT_EQ(view.I32(offsetof(tMsgGetTypeCodes, Capacity)), 4);
    EXPECT_EQ(view.I32(offsetof(tMsgGetTypeCodes, Codes)), 1100);

    auto small = MakeRecord(offsetof(tMsgGetTypeCodes, Codes) + sizeof(int32_t));
    RecordView smallView(small.data(), uint32_t(small.size()));
    // A capacity of 3 is one byte short. The answer is code 2, Capacity is rewritten to the 4
    // bytes needed and Codes stays 0.
    smallView.SetI32(offsetof(tMsgGetTypeCodes, Capacity), 3);
    r = Send(0, VX_MSG_GET_TYPE_CODES, &small);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(smallView.I32(offsetof(tMsgGetTypeCodes, Capacity)), 4);
    EXPECT_EQ(smallView.I32(offsetof(tMsgGetTypeCodes, Codes)), 0);

    auto beyond = MakeRecord(offsetof(tMsgGetTypeCodes, Codes) + sizeof(int32_t));
    RecordView(beyond.data(), uint32_t(beyond.size())).SetI32(offsetof(tMsgGetTypeCodes, Capacity), 400);  // more than the record holds
    // A capacity of 400 claims more room than the record has, so it is refused with code 7 instead
    // of being treated as short.
    r = Send(0, VX_MSG_GET_TYPE_CODES, &beyond);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 7);
}

TEST_F(Route, KindOrderIsMinusOne) {
    auto rec = MakeRecord(sizeof(tMsgValue));
    // Handle 0 with this message succeeds and writes -1 into the record's Value field.
    auto r = Send(0, VX_MSG_GET_KIND_ORDER, &rec);
    EXPECT_TRUE(r.Result);
    EXPECT_EQ(RecordView(rec.data(), sizeof(tMsgValue)).I32(offsetof(tMsgValue, Value)), -1);
}

TEST_F(Route, NullHandleReleaseWindowHidesTheWindowAndAnswersCode4) {
    // The window is shown first so that hiding it can be observed.
    PluginInfo().Window->Show();
    // With handle 0 the window is still hidden, even though the call answers false with code 4.
    auto r = Send(0, VX_MSG_BLANK_RELEASE_WINDOW, nullptr);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 4);
    EXPECT_FALSE(PluginInfo().Window->IsVisible());
}

TEST_F(Route, WindowHideWithoutRecord) {
    PluginInfo().Window->Show();
    // Needs no record: it succeeds with code 0 and the window goes from shown to hidden.
    auto r = Send(0, VX_MSG_WINDOW_HIDE, nullptr);
    EXPECT_TRUE(r.Result);
    EXPECT_EQ(r.Code, 0);
    EXPECT_FALSE(PluginInfo().Window->IsVisible());
}

// Capacities the host gives, at the values where a sum or a conversion
// breaks: a negative capacity is no room (0x30001 still answers the text's
// length); one that reaches beyond the record is refused with code 7; in
// every case nothing outside the answer fields changes.
TEST_F(Route, HostCapacitiesAtTheirExtremes) {
    vx_handle_t blank = test::CreateBlank(30);
    ASSERT_NE(blank, 0u);
    constexpr uint32_t kSize = 64;
    constexpr uint8_t kFill = 0xA5;
    constexpr uint32_t kHelpAt = sizeof(tMsgGetFieldHelp);  // where the help buffer lies
    // send fills every byte after the header with kFill, so any write outside the answer fields
    // shows. It sets the capacity field and, when offsetAt is not 0, points the text offset at
    // kHelpAt, just past the help struct. offsetAt 0 stands for no offset field.
    auto send = [&](vx_handle_t handle, uint32_t msg, uint32_t capacityAt, int32_t capacity, uint32_t offsetAt = 0) {
        auto rec = MakeRecord(kSize);
        std::fill(rec.begin() + sizeof(tMsgHeader), rec.end(), kFill);
        RecordView view(rec.data(), kSize);
        view.SetI32(capacityAt, capacity);
        if (offsetAt != 0) view.SetI32(offsetAt, kHelpAt);
        auto r = Send(handle, msg, &rec);
        return std::make_pair(r, rec);
    };
    // The length of the blank's text, learnt as a host learns it.
    const auto [probe, probed] = send(blank, VX_MSG_BLANK_SAVE_TO_BUFFER, offsetof(tMsgSaveText, Length), 0);
    const int32_t length = RecordView(const_cast<uint8_t*>(probed.data()), kSize).I32(offsetof(tMsgSaveText, Length));
    // The text is longer than the whole record, so the large capacities below reach past the
    // record rather than fit.
    ASSERT_GT(length, kSize);  // more than any record here holds

    struct Case {
        const char* trace;
        uint32_t msg;
        uint32_t capacityAt, offsetAt;
        int32_t capacity;
        int32_t code;
        int32_t answer;  // the capacity field afterwards
    };
    // For 0x30001, 0, -1 and INT32_MIN all count as no room: false, code 0, and Length rewritten
    // to the text's length. 63 and INT32_MAX are refused with code 7 and the field is kept. For
    // the help message, a capacity equal to the bytes from kHelpAt to the end, and negative
    // capacities alike, are all refused with 7.
    const Case cases[] = {
        {"0x30001, no room", VX_MSG_BLANK_SAVE_TO_BUFFER, offsetof(tMsgSaveText, Length), 0, 0, 0, length},
        {"0x30001, -1 is no room", VX_MSG_BLANK_SAVE_TO_BUFFER, offsetof(tMsgSaveText, Length), 0, -1, 0, length},
        {"0x30001, INT32_MIN is no room", VX_MSG_BLANK_SAVE_TO_BUFFER, offsetof(tMsgSaveText, Length), 0, INT32_MIN, 0, length},
        {"0x30001, Size - 1", VX_MSG_BLANK_SAVE_TO_BUFFER, offsetof(tMsgSaveText, Length), 0, kSize - 1, 7, kSize - 1},
        {"0x30001, INT32_MAX", VX_MSG_BLANK_SAVE_TO_BUFFER, offsetof(tMsgSaveText, Length), 0, INT32_MAX, 7, INT32_MAX},
        {"help, capacity + 1 past the end", VX_MSG_GET_FIELD_HELP, offsetof(tMsgGetFieldHelp, Capacity),
         offsetof(tMsgGetFieldHelp, TextOffset), kSize - kHelpAt, 7, kSize - kHelpAt},
        {"help, INT32_MAX", VX_MSG_GET_FIELD_HELP, offsetof(tMsgGetFieldHelp, Capacity),
         offsetof(tMsgGetFieldHelp, TextOffset), INT32_MAX, 7, INT32_MAX},
        {"help, -1", VX_MSG_GET_FIELD_HELP, offsetof(tMsgGetFieldHelp, Capacity),
         offsetof(tMsgGetFieldHelp, TextOffset), -1, 7, -1},
        {"help, INT32_MIN", VX_MSG_GET_FIELD_HELP, offsetof(tMsgGetFieldHelp, Capacity),
         offsetof(tMsgGetFieldHelp, TextOffset), INT32_MIN, 7, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        // The help message is sent with handle 0, and the save message goes to the blank.
        const vx_handle_t handle = c.msg == VX_MSG_GET_FIELD_HELP ? 0 : blank;
        const auto [r, rec] = send(handle, c.msg, c.capacityAt, c.capacity, c.offsetAt);
        EXPECT_FALSE(r.Result);
        EXPECT_EQ(r.Code, c.code);
        EXPECT_EQ(RecordView(const_cast<uint8_t*>(rec.data()), kSize).I32(c.capacityAt), c.answer);
        // A field covers four bytes from its offset. Field 0 means there is no such field, so
        // nothing is skipped for it.
        auto inField = [](uint32_t at, uint32_t field) { return field != 0 && at >= field && at < field + 4; };
        // The scan starts after the header, which carries the router's own answer.
        for (uint32_t at = sizeof(tMsgHeader); at < kSize; ++at) {
            if (inField(at, c.capacityAt) || inField(at, c.offsetAt)) continue;
            ASSERT_EQ(rec[at], kFill) << at;
        }
    }
}

TEST_F(Route, BlankMessagesNeedARegisteredBlank) {
    vx_handle_t blank = test::CreateBlank(20);
    ASSERT_NE(blank, 0u);
    auto rec = MakeRecord(sizeof(tMsgValue));
    // A handle one past the blank's is not registered and answers code 4.
    EXPECT_EQ(Send(blank + 1, VX_MSG_BLANK_IS_READY, &rec).Code, 4);
    EXPECT_TRUE(Send(blank, VX_MSG_RELEASE_OBJECT, nullptr).Result);
    // After a successful release the blank's own handle also answers 4, so release removes it from
    // the lookup.
    EXPECT_EQ(Send(blank, VX_MSG_BLANK_IS_READY, &rec).Code, 4);
}

}  // namespace
}  // namespace vx
