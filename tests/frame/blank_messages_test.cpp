// The blank messages as the host sends them: minimum sizes, codes, Success,
// the answer fields, and every other byte of the record left as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "blank/rmt_blank.h"
#include "frame/object_manager.h"
#include "platform/cp1251.h"
#include "support/fake_host.h"
#include "support/test_kind.h"

namespace vx {
namespace {

using test::FakeHost;
using test::MakeRecord;
using test::Send;

// Every byte after the header starts as this value, so any write by the plug-in shows as a changed
// byte.
constexpr uint8_t kFill = 0xA5;

class BlankMessages : public ::testing::Test {
protected:
    // Each test gets a fresh blank of kind 0x77 under the test kind, and its handle is the target
    // of the messages.
    void SetUp() override { blank = test::CreateBlank(0x77); }

    // A record of `size` bytes: header, then kFill everywhere.
    static std::vector<uint8_t> Filled(uint32_t size) {
        auto rec = MakeRecord(size);
        // Filling starts at byte 4, so the first four bytes stay as MakeRecord wrote them.
        std::fill(rec.begin() + 4, rec.end(), kFill);
        return rec;
    }

    test::ScopedTestKind kind;
    FakeHost host;
    test::PluginSession session{host};
    vx_handle_t blank = 0;
};

// Each row gives a message, the smallest record it takes and the one span after the header that it
// may write.
struct Case {
    uint32_t code;
    uint32_t minSize;       // 0: the message needs no record
    uint32_t answerAt;      // first byte the plug-in writes after the header
    uint32_t answerLength;  // how many bytes it may write there
};

// A message that answers in the int32 of tMsgValue, and one that writes
// nothing into its record of at least minSize bytes.
constexpr Case ValueAnswer(uint32_t code) {
    // ValueAnswer's span is just the int32 Value field.
    return {code, sizeof(tMsgValue), offsetof(tMsgValue, Value), sizeof(tMsgValue::Value)};
}
// With a zero-length span, every byte after the header must come back unchanged.
constexpr Case NoAnswer(uint32_t code, uint32_t minSize) { return {code, minSize, 0, 0}; }

// Messages whose base behaviour answers a fixed value, with the bytes they write.
const Case kCases[] = {
    ValueAnswer(VX_MSG_BLANK_IS_READY),
    ValueAnswer(VX_MSG_BLANK_CAN_USE_PARTY),
    ValueAnswer(VX_MSG_BLANK_HAS_CALL),
    {VX_MSG_BLANK_SPLIT_ADDRESS, sizeof(tMsgSplitAddress), offsetof(tMsgSplitAddress, Third),
     sizeof(tMsgSplitAddress::Third) + sizeof(tMsgSplitAddress::First)},
    NoAnswer(VX_MSG_BLANK_HOST_EVENT, sizeof(tMsgValue)),
    NoAnswer(VX_MSG_BLANK_CALL_ATTACHED, sizeof(tMsgValue)),
    NoAnswer(VX_MSG_BLANK_CALL_DETACHED, sizeof(tMsgValue)),
    NoAnswer(VX_MSG_BLANK_CALL_RELEASED, sizeof(tMsgCallReleased)),
    NoAnswer(VX_MSG_BLANK_CALL_DATA_CHANGED, sizeof(tMsgValue)),
    NoAnswer(VX_MSG_BLANK_CALL_STATE_CHANGED, sizeof(tMsgValue)),
    NoAnswer(VX_MSG_BLANK_CALL_QUERY, sizeof(tMsgValue)),
    ValueAnswer(VX_MSG_BLANK_CALL_ANSWERED),
    {VX_MSG_BLANK_GET_DIAL_ADDRESSES, sizeof(tMsgDialAddresses), offsetof(tMsgDialAddresses, Count),
     sizeof(tMsgDialAddresses) - offsetof(tMsgDialAddresses, Count)},
    ValueAnswer(VX_MSG_BLANK_CONNECTION_QUERY),
    ValueAnswer(VX_MSG_BLANK_CHECK_TALK_LIMIT),
    ValueAnswer(VX_MSG_BLANK_CAN_START_TALK),
    NoAnswer(VX_MSG_BLANK_TALK_PROGRESS, sizeof(tMsgValue)),
    NoAnswer(VX_MSG_BLANK_TALK_ENDED, sizeof(tMsgTalkEnded)),
    ValueAnswer(VX_MSG_BLANK_SHOW_IN_WINDOW),
    {VX_MSG_BLANK_GET_COLUMN_TEXT, sizeof(tMsgColumnText), offsetof(tMsgColumnText, Text), sizeof(tMsgColumnText::Text)},
    {VX_MSG_BLANK_GET_PARTY_TEXT, sizeof(tMsgPartyText), offsetof(tMsgPartyText, Text), sizeof(tMsgPartyText::Text)},
    NoAnswer(VX_MSG_BLANK_CALL_NUMBER_CHANGED, sizeof(tMsgValue)),
    ValueAnswer(VX_MSG_BLANK_GET_SERVICE_FLAG),
    ValueAnswer(VX_MSG_BLANK_CAN_ARCHIVE),
    ValueAnswer(VX_MSG_BLANK_CAN_ANNUL),
    ValueAnswer(VX_MSG_BLANK_CAN_POSTPONE),
    ValueAnswer(VX_MSG_BLANK_ARCHIVE),
    ValueAnswer(VX_MSG_BLANK_ANNUL),
    ValueAnswer(VX_MSG_BLANK_POSTPONE),
    NoAnswer(VX_MSG_BLANK_SET_VALUE_LIST, sizeof(tMsgValueList)),
    ValueAnswer(VX_MSG_BLANK_GET_AUX_VALUE),
    ValueAnswer(VX_MSG_BLANK_ACCEPTS_CALL),
    {VX_MSG_BLANK_SAVE_TO_BUFFER, sizeof(tMsgSaveText), offsetof(tMsgSaveText, Length), sizeof(tMsgSaveText::Length)},
    NoAnswer(VX_MSG_BLANK_ACTIVATE_VIEW, 0),
    NoAnswer(VX_MSG_BLANK_UPDATE_VIEW, 0),
    NoAnswer(VX_MSG_BLANK_TICK, 0),
    NoAnswer(VX_MSG_BLANK_TALK_STARTED, 0),
    NoAnswer(VX_MSG_BLANK_RESET_TALK, 0),
    NoAnswer(VX_MSG_BLANK_START_TALK, 0),
    NoAnswer(VX_MSG_BLANK_RELEASE_WINDOW, 0),
    NoAnswer(VX_MSG_BLANK_TALK_ABORTED, 0),
};

TEST_F(BlankMessages, ShortRecordsAreRefusedAndLeftUntouched) {
    for (const Case& c : kCases) {
        if (c.minSize == 0) continue;
        // A record one byte short of the minimum must be refused with code 7.
        auto rec = Filled(c.minSize - 1);
        auto before = rec;
        auto r = Send(blank, c.code, &rec);
        EXPECT_FALSE(r.Result) << std::hex << c.code;
        EXPECT_EQ(r.Code, 7) << std::hex << c.code;
        // Only the header's code and success are written.
        EXPECT_TRUE(std::equal(rec.begin() + sizeof(tMsgHeader), rec.end(), before.begin() + sizeof(tMsgHeader))) << std::hex << c.code;
        // The refusal writes Success 0 into the header.
        EXPECT_EQ(RecordView(rec.data(), sizeof(tMsgHeader)).Byte(offsetof(tMsgHeader, Success)), 0) << std::hex << c.code;
    }
}

TEST_F(BlankMessages, AnswerOnlyInTheirAnswerFields) {
    for (const Case& c : kCases) {
        // The spare 16 bytes let the value list's one value fit and show any stray write past the
        // answer span.
        uint32_t size = std::max<uint32_t>(c.minSize, sizeof(tMsgHeader)) + 16;  // room the message must not touch
        auto rec = Filled(size);
        // These messages read input from their records, so each gets a value it can use. The value
        // list gets count 1 and the save buffer gets length 0. The address text is
        // length-prefixed: 3, then three fill bytes.
        if (c.code == VX_MSG_BLANK_SET_VALUE_LIST) RecordView(rec.data(), size).SetI32(offsetof(tMsgValueList, Count), 1);
        if (c.code == VX_MSG_BLANK_SAVE_TO_BUFFER) RecordView(rec.data(), size).SetI32(offsetof(tMsgSaveText, Length), 0);
        if (c.code == VX_MSG_BLANK_SPLIT_ADDRESS) rec[offsetof(tMsgSplitAddress, Text)] = 3;  // "\xA5\xA5\xA5"
        auto before = rec;
        // Messages with no minimum size are sent with no record at all.
        auto r = Send(blank, c.code, c.minSize == 0 ? nullptr : &rec);
        EXPECT_TRUE(r.Result) << std::hex << c.code;
        EXPECT_EQ(r.Code, 0) << std::hex << c.code;
        if (c.minSize == 0) continue;
        RecordView view(rec.data(), size);
        // On success the header's Code becomes 0 and Success becomes 1.
        EXPECT_EQ(view.I32(offsetof(tMsgHeader, Code)), 0) << std::hex << c.code;
        EXPECT_EQ(view.Byte(offsetof(tMsgHeader, Success)), 1) << std::hex << c.code;
        // Only the bytes inside the answer span may change. Any other changed byte is reported
        // with its index.
        for (uint32_t i = sizeof(tMsgHeader); i < size; ++i) {
            if (i >= c.answerAt && i < c.answerAt + c.answerLength) continue;
            EXPECT_EQ(rec[i], before[i]) << std::hex << c.code << " byte " << std::dec << i;
        }
    }
}

TEST_F(BlankMessages, BooleanAnswersAndTheirValues) {
    struct BoolCase {
        uint32_t code;
        int32_t expected;
    };
    // Archive answers 0 because no handler is set, so the host refuses. Aux value answers -2,
    // while service flag and has-call answer 0.
    for (BoolCase c : {BoolCase{VX_MSG_BLANK_IS_READY, 1}, BoolCase{VX_MSG_BLANK_CAN_ARCHIVE, 1},
                       BoolCase{VX_MSG_BLANK_ARCHIVE, 0},  // the host refuses to archive
                       BoolCase{VX_MSG_BLANK_GET_AUX_VALUE, -2}, BoolCase{VX_MSG_BLANK_GET_SERVICE_FLAG, 0},
                       BoolCase{VX_MSG_BLANK_HAS_CALL, 0}}) {
        auto rec = MakeRecord(sizeof(tMsgValue));
        Send(blank, c.code, &rec);
        EXPECT_EQ(RecordView(rec.data(), sizeof(tMsgValue)).I32(offsetof(tMsgValue, Value)), c.expected) << std::hex << c.code;
    }
}

TEST_F(BlankMessages, ArchiveMessageDoesNothingWhenTheBlankRefuses) {
    host.On(VX_REQ_ARCHIVE_BLANK, [](vx_handle_t, RecordView*, int32_t*) { return true; });
    auto* b = dynamic_cast<test::TestBlank*>(ObjectManager()->FindObject(blank));
    ASSERT_NE(b, nullptr);
    // When the blank refuses to archive, the message still succeeds but answers 0 and sends no
    // archive request.
    b->AllowArchive = false;
    auto rec = MakeRecord(sizeof(tMsgValue));
    auto r = Send(blank, VX_MSG_BLANK_ARCHIVE, &rec);
    EXPECT_TRUE(r.Result);
    EXPECT_EQ(RecordView(rec.data(), sizeof(tMsgValue)).I32(offsetof(tMsgValue, Value)), 0);
    EXPECT_TRUE(host.RequestsWithCode(VX_REQ_ARCHIVE_BLANK).empty());

    b->AllowArchive = true;
    // The same record is sent again. This time the blank allows it, the handler accepts, the
    // answer is 1 and exactly one request goes to the host.
    EXPECT_TRUE(Send(blank, VX_MSG_BLANK_ARCHIVE, &rec).Result);
    EXPECT_EQ(RecordView(rec.data(), sizeof(tMsgValue)).I32(offsetof(tMsgValue, Value)), 1);
    EXPECT_EQ(host.RequestsWithCode(VX_REQ_ARCHIVE_BLANK).size(), 1u);
}

TEST_F(BlankMessages, SaveToBufferReportsTheLengthAndRefusesABufferBeyondTheRecord) {
    auto rec = MakeRecord(offsetof(tMsgSaveText, Text) + 7);
    RecordView view(rec.data(), uint32_t(rec.size()));
    // Length is checked against the bytes after Text: 100 wanted but 7 there, so the message is
    // refused with code 7 and nothing is written.
    view.SetI32(offsetof(tMsgSaveText, Length), 100);  // claims 100 bytes where the record has 7
    auto r = Send(blank, VX_MSG_BLANK_SAVE_TO_BUFFER, &rec);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 7);
}

TEST_F(BlankMessages, SetValueListCountBeyondTheRecordIsRefused) {
    auto rec = MakeRecord(offsetof(tMsgValueList, Values) + 3 * sizeof(int32_t));
    // A count of 4 needs 16 bytes of values, but the record holds 12.
    RecordView(rec.data(), uint32_t(rec.size())).SetI32(offsetof(tMsgValueList, Count), 4);  // room for 3
    auto r = Send(blank, VX_MSG_BLANK_SET_VALUE_LIST, &rec);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 7);
}

TEST_F(BlankMessages, CodesOutsideTheTableAnswerCode3) {
    // None of these codes is in the message table. Each answers Result false and code 3, even with
    // a 64-byte record.
    for (uint32_t code : {0x30004u, 0x3000Eu, 0x30013u, 0x3002Fu, 0x30036u, 0x30043u, 0x3FFFFu}) {
        auto rec = MakeRecord(64);
        auto r = Send(blank, code, &rec);
        EXPECT_FALSE(r.Result) << std::hex << code;
        EXPECT_EQ(r.Code, 3) << std::hex << code;
    }
}

TEST_F(BlankMessages, SetPropertyNeverSucceeds) {
    auto rec = MakeRecord(30);
    RecordView view(rec.data(), 30);
    view.SetI32(offsetof(tMsgProperty, PropertyId), 8);  // HostValue1
    // The value is read from ValueOffset inside the record, right after tMsgProperty.
    view.SetI32(offsetof(tMsgProperty, ValueOffset), sizeof(tMsgProperty));
    view.SetI32(sizeof(tMsgProperty), 1234);
    auto r = Send(blank, VX_MSG_BLANK_SET_PROPERTY, &rec);
    // The value is stored in HostValue1, yet the message reports failure with code 6 and Success
    // 0.
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 6);
    EXPECT_EQ(view.Byte(offsetof(tMsgHeader, Success)), 0);
    auto* b = dynamic_cast<tRMTBlank*>(ObjectManager()->FindObject(blank));
    EXPECT_EQ(b->HostValue1, 1234);

    view.SetI32(offsetof(tMsgProperty, ValueOffset), 0);
    // ValueOffset 0 gives code 2 instead of 6.
    EXPECT_EQ(Send(blank, VX_MSG_BLANK_SET_PROPERTY, &rec).Code, 2);
}

TEST_F(BlankMessages, GetPropertyFixedAndTextValues) {
    struct PropCase {
        int32_t id;
        int32_t capacity;
        bool result;
        int32_t code;
        int32_t length;
    };
    // Length holds the capacity on the way in and the needed length on the way out, even on
    // refusal. Text 7 is "AB": it needs 3 bytes with the NUL, so a capacity of 2 is refused with
    // code 7 and Length 2. Property 14 needs 4 bytes, and properties 2 and 13 need 8.
    const PropCase cases[] = {
        {7, 2, false, 7, 2},   // "AB" needs room for its NUL
        {7, 3, true, 0, 2},    //
        {14, 4, true, 0, 4},   // status, int32
        {14, 3, false, 7, 4},  //
        {2, 8, true, 0, 8},    // ordered time, 8 bytes
        {13, 8, true, 0, 8},   // total cost as a double
    };
    for (const auto& c : cases) {
        auto rec = MakeRecord(40);
        RecordView view(rec.data(), 40);
        view.SetI32(offsetof(tMsgProperty, PropertyId), c.id);
        view.SetI32(offsetof(tMsgProperty, Length), c.capacity);
        view.SetI32(offsetof(tMsgProperty, ValueOffset), sizeof(tMsgProperty));
        auto r = Send(blank, VX_MSG_BLANK_GET_PROPERTY, &rec);
        EXPECT_EQ(r.Result, c.result) << c.id << "/" << c.capacity;
        EXPECT_EQ(r.Code, c.code) << c.id << "/" << c.capacity;
        EXPECT_EQ(view.I32(offsetof(tMsgProperty, Length)), c.length) << c.id;
        if (c.id == 7 && c.result) {
            EXPECT_EQ(view.CharArray(sizeof(tMsgProperty), 3), "AB");
        }
    }
    // Property 19 is refused with code 6, and its Length is not touched.
    auto rec = MakeRecord(40);
    RecordView view(rec.data(), 40);
    view.SetI32(offsetof(tMsgProperty, PropertyId), 19);
    view.SetI32(offsetof(tMsgProperty, Length), 55);
    auto r = Send(blank, VX_MSG_BLANK_GET_PROPERTY, &rec);
    EXPECT_FALSE(r.Result);
    EXPECT_EQ(r.Code, 6);
    EXPECT_EQ(view.I32(offsetof(tMsgProperty, Length)), 55);  // untouched
}

TEST_F(BlankMessages, AttachAndDetachWriteHistoryLines) {
    // The host gives channel 12 and a caller number for any call. Call info is answered only once
    // withInfo is set, giving text "xyz" of length 3.
    host.On(VX_REQ_GET_CALL_CHANNEL, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 12);
        return true;
    });
    host.On(VX_REQ_GET_CALL_CALLER_NUMBER, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetCharArray(offsetof(tReqText, Text), sizeof(tReqText::Text), "4951234567");
        return true;
    });
    bool withInfo = false;
    host.On(VX_REQ_GET_CALL_INFO, [&](vx_handle_t, RecordView* rec, int32_t*) {
        if (!withInfo) return false;
        // The handler writes through a view sized to tReqCallInfo over the same bytes it was
        // given.
        RecordView big(rec->Data(), sizeof(tReqCallInfo));
        big.SetI32(offsetof(tReqCallInfo, Length), 3);
        big.SetCharArray(offsetof(tReqCallInfo, Text), 4, "xyz");
        return true;
    });
    auto rec = MakeRecord(sizeof(tMsgValue));
    RecordView(rec.data(), sizeof(tMsgValue)).SetU32(offsetof(tMsgValue, Value), 0x900);
    // The calls are attach without info, attach with info, detach, then attach of the null call 0,
    // which writes no line.
    Send(blank, VX_MSG_BLANK_CALL_ATTACHED, &rec);
    withInfo = true;
    Send(blank, VX_MSG_BLANK_CALL_ATTACHED, &rec);
    Send(blank, VX_MSG_BLANK_CALL_DETACHED, &rec);
    RecordView(rec.data(), sizeof(tMsgValue)).SetU32(offsetof(tMsgValue, Value), 0);  // a null call writes no line
    Send(blank, VX_MSG_BLANK_CALL_ATTACHED, &rec);

    auto* b = dynamic_cast<tRMTBlank*>(ObjectManager()->FindObject(blank));
    std::vector<std::string> texts;
    for (int i = 0; i < b->History().GetCount(); ++i) {
        TDateTime t;
        std::string text;
        b->History().GetEntry(i, t, text);
        texts.push_back(text);
    }
    // Both sides are sorted, so the order the history keeps the three lines in does not matter.
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected = {
        std::string("Отсоединен вызов [Канал=12,АОН=4951234567]"_cp),
        std::string("Присоединен вызов [Канал=12,АОН=4951234567,Инф.=xyz]"_cp),
        std::string("Присоединен вызов [Канал=12,АОН=4951234567]"_cp),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
}

// The request goes to handle 0 with the blank's handle inside the record. The value area follows
// the record and is 14 bytes: kind, a 16-bit capacity of 3, and data. Each field answers its kind
// and its full length cut to that capacity. Names are matched without regard to case, as "norder"
// shows. A field with length 0 writes no data.
TEST_F(BlankMessages, FieldValueThroughObjectMessage3) {
    struct FieldCase {
        const char* name;
        uint8_t kind;
        uint16_t length;
    };
    const FieldCase cases[] = {
        {"norder", 2, 4}, {"PAYMTYPE", 1, 4}, {"ORDERTIME", 5, 8}, {"CLOSETIME", 1, 0},
        {"ZAKDUR", 1, 0}, {"STATUS", 1, 3},   {"FIRSTOPER", 1, 0},
    };
    // With the status set to archived, STATUS has text, and only its first 3 bytes fit.
    dynamic_cast<tRMTBlank*>(ObjectManager()->FindObject(blank))->Status = kStatusArchived;
    constexpr uint32_t kArea = sizeof(tMsgGetFieldValue);  // the value area follows the record
    for (const auto& c : cases) {
        auto rec = MakeRecord(kArea + 14);
        RecordView view(rec.data(), uint32_t(rec.size()));
        view.SetU32(offsetof(tMsgGetFieldValue, Blank), blank);
        view.SetCharArray(offsetof(tMsgGetFieldValue, FieldName), sizeof(tMsgGetFieldValue::FieldName), c.name);
        view.SetI32(offsetof(tMsgGetFieldValue, ValueSize), 14);  // area: kind, capacity, 11 bytes of data
        view.SetI32(offsetof(tMsgGetFieldValue, ValueOffset), kArea);
        view.SetU16(kArea + offsetof(tFieldValue, Length), 3);  // capacity 3 bytes of data
        auto r = Send(0, VX_MSG_GET_FIELD_VALUE, &rec);
        EXPECT_TRUE(r.Result) << c.name;
        EXPECT_EQ(view.Byte(kArea + offsetof(tFieldValue, Kind)), c.kind) << c.name;
        EXPECT_EQ(view.U16(kArea + offsetof(tFieldValue, Length)), std::min<uint16_t>(c.length, 3)) << c.name;
        if (std::string_view(c.name) == "STATUS") {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(&rec[kArea + offsetof(tFieldValue, Data)]), 3), "Архивирован"_cp.substr(0, 3));
        }
    }
    auto rec = MakeRecord(kArea + 14);
    RecordView view(rec.data(), uint32_t(rec.size()));
    view.SetU32(offsetof(tMsgGetFieldValue, Blank), blank);
    view.SetCharArray(offsetof(tMsgGetFieldValue, FieldName), sizeof(tMsgGetFieldValue::FieldName), "HISTORY");
    view.SetI32(offsetof(tMsgGetFieldValue, ValueSize), 14);
    view.SetI32(offsetof(tMsgGetFieldValue, ValueOffset), kArea);
    view.SetU16(kArea + offsetof(tFieldValue, Length), 9);
    // The kind 0x42 and length 9 are marker values set to show that HISTORY writes nothing to the
    // area.
    view.SetByte(kArea + offsetof(tFieldValue, Kind), 0x42);
    EXPECT_TRUE(Send(0, VX_MSG_GET_FIELD_VALUE, &rec).Result);
    EXPECT_EQ(view.Byte(kArea + offsetof(tFieldValue, Kind)), 0x42);  // HISTORY leaves the area alone
    EXPECT_EQ(view.U16(kArea + offsetof(tFieldValue, Length)), 9);

    // A handle no object matches gives code 4.
    view.SetU32(offsetof(tMsgGetFieldValue, Blank), blank + 5);
    EXPECT_EQ(Send(0, VX_MSG_GET_FIELD_VALUE, &rec).Code, 4);
    view.SetU32(offsetof(tMsgGetFieldValue, Blank), blank);
    // A value size of 0 is refused with code 7, and so is a size of 20 that runs past the record's
    // 14 spare bytes.
    view.SetI32(offsetof(tMsgGetFieldValue, ValueSize), 0);
    EXPECT_EQ(Send(0, VX_MSG_GET_FIELD_VALUE, &rec).Code, 7);
    view.SetI32(offsetof(tMsgGetFieldValue, ValueSize), 20);  // beyond the record
    EXPECT_EQ(Send(0, VX_MSG_GET_FIELD_VALUE, &rec).Code, 7);
}

TEST_F(BlankMessages, DescribeAndShowStoredText) {
    auto rec = MakeRecord(sizeof(tMsgDescribe) + 8);
    RecordView view(rec.data(), uint32_t(rec.size()));
    // The data is the key text "1=5" with CR LF and its NUL, six bytes, placed right after the
    // record.
    std::memcpy(rec.data() + sizeof(tMsgDescribe), "1=5\r\n", 6);
    view.SetI32(offsetof(tMsgDescribe, DataLength), 6);
    view.SetI32(offsetof(tMsgDescribe, DataOffset), sizeof(tMsgDescribe));
    auto r = Send(0, VX_MSG_WINDOW_DESCRIBE_DATA, &rec);
    EXPECT_TRUE(r.Result);
    // The test kind writes an empty description, so the first text byte is 0.
    EXPECT_EQ(view.Byte(offsetof(tMsgDescribe, Text)), 0);  // the test kind describes nothing

    auto show = MakeRecord(40);
    RecordView sv(show.data(), 40);
    // The data sits at byte 30 of a 40-byte record, and DataOffset points there.
    std::memcpy(show.data() + 30, "1=5\r\n", 6);
    sv.SetI32(offsetof(tMsgShowText, DataLength), 6);
    sv.SetI32(offsetof(tMsgShowText, DataOffset), 30);
    r = Send(0, VX_MSG_WINDOW_SHOW_TEXT, &show);
    EXPECT_TRUE(r.Result);
    // The answer is the handle of the window that opened, so it is not 0.
    EXPECT_NE(sv.U32(offsetof(tMsgShowText, Window)), 0u);
    tRMTBlank* viewed = PluginInfo().Window->ShownBlank();
    ASSERT_NE(viewed, nullptr);
    // The shown blank is view-only and was loaded from the text, so key 1 gave order number 5.
    EXPECT_EQ(viewed->ViewOnly, 1);
    EXPECT_EQ(viewed->OrderNumber, 5);

    // A data length of 60 runs past the 40-byte record, so the message is refused with code 7.
    sv.SetI32(offsetof(tMsgShowText, DataLength), 60);  // an area beyond the record
    EXPECT_EQ(Send(0, VX_MSG_WINDOW_SHOW_TEXT, &show).Code, 7);
}

}  // namespace
}  // namespace vx
