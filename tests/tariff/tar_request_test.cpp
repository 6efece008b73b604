/*
 * Tests SendTarRequest, which wraps a tariff record in a host service-operation message and copies
 * the host's answer back. A record goes either through a view, copied into a message of its own,
 * or built inside its message and sent as it stands. The fixture sets up a test kind, a FakeHost
 * and a plugin session on that host. FakeTariff answers operations by default; HostScribbles
 * replaces that with a raw handler that overwrites the whole message, so the tests can see which
 * answered bytes the sender keeps. Further tests cover failure results, error-text requests, the
 * slot helpers, the time-cutting helpers and service-id lookup.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/plugin_info.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/test_kind.h"
#include "tariff/tar_request.h"

namespace vx {
namespace {

using test::FakeHost;
using test::FakeTariff;

// Service id passed to every send. ExpectedTarRecord also receives it, so the expected header
// carries the same pair.
constexpr req::tServiceId kId{7, 3};
// Record size the tests build. A sent message is this plus VX_SERVICE_WRAPPER_EXTRA, and after a
// reply the record's Size must read this value again.
constexpr uint32_t kRecSizeUsed = 60;
constexpr uint32_t kField = sizeof(tSvcHeader);  // the first operation field of the test record

class TarRequestTest : public ::testing::Test {
protected:
    // A record of kRecSizeUsed bytes with one operation field filled.
    tTarRequest MakeRecord() {
        // The field at kField gets a marker so the tests can check that the operation data travels
        // unchanged inside the message.
        tTarRequest rec(kRecSizeUsed);
        rec.View().SetI32(kField, 0x11223344);
        return rec;
    }
    // The host scribbles over its whole message, a new Size included, puts
    // 77 into the operation field and reports `length` as its inner length.
    void HostScribbles(int32_t length) {
        host.On(VX_REQ_SERVICE_OPERATION, [length](vx_handle_t, RecordView* rec, int32_t*) {
            // Zeroes everything from the inner record to the end of the message, so any byte the
            // sender copies back from the answer shows up as the host's.
            rec->Fill(offsetof(tReqService, Record), rec->Size() - offsetof(tReqService, Record), 0);
            // The host's answer claims a Size of 5000; the tests check that the record still reads
            // kRecSizeUsed, so the sender keeps its own Size.
            rec->SetU32(offsetof(tReqService, Record) + offsetof(tSvcHeader, Size), 5000);
            rec->SetI32(offsetof(tReqService, Record) + kField, 77);
            // The inner length the host reports. Its value decides how much of the answer counts;
            // the cases in the two tests below trace it.
            rec->SetI32(offsetof(tReqService, Length), length);
            return true;
        });
    }

    // Members are built in declaration order, so the host exists before the session that is handed
    // it, and they are destroyed in reverse.
    test::ScopedTestKind kind;
    FakeHost host;
    test::PluginSession session{host};
};

// A record is sent through its view (copied into a message of its own) or
// as made inside its message (sent as it stands): the host sees the same.
int32_t Send(bool inPlace, int32_t operation, tTarRequest& rec, int32_t* code = nullptr) {
    // Picks the SendTarRequest overload: the tTarRequest& one sends the record's own message, the
    // RecordView one copies the bytes into a fresh message.
    return inPlace ? SendTarRequest(operation, rec, kId, code) : SendTarRequest(operation, rec.View(), kId, code);
}

TEST_F(TarRequestTest, WrapsTheRecordInTheHostMessage) {
    FakeTariff tariff(host);
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "through the view");
        host.ClearRequests();
        tTarRequest rec = MakeRecord();
        // The first send only dirties the message; the requests are cleared before the second, so
        // only the resend is inspected.
        Send(inPlace, tar::kOpQueryCost, rec);
        // Sent again: the message's own fields are written afresh.
        host.ClearRequests();
        Send(inPlace, tar::kOpQueryCost, rec);

        auto sent = host.RequestsWithCode(VX_REQ_SERVICE_OPERATION);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Handle, 0u);
        // Expected message: all zero except the outer Size (record plus wrapper), the inner Length
        // (60) and the inner record copied in at offsetof(tReqService, Record).
        std::vector<uint8_t> expected(kRecSizeUsed + VX_SERVICE_WRAPPER_EXTRA, 0);
        RecordView message(expected.data(), static_cast<uint32_t>(expected.size()));
        message.SetU32(offsetof(tMsgHeader, Size), kRecSizeUsed + VX_SERVICE_WRAPPER_EXTRA);
        message.SetU32(offsetof(tReqService, Length), kRecSizeUsed);
        // The expected inner record is built with the operation code, kId and the same marker that
        // MakeRecord writes.
        auto inner = test::ExpectedTarRecord(kRecSizeUsed, tar::kOpQueryCost, kId,
                                             [](RecordView& v) { v.SetI32(kField, 0x11223344); });
        std::memcpy(expected.data() + offsetof(tReqService, Record), inner.data(), inner.size());
        EXPECT_TRUE(test::SameRecord(sent[0].Record, expected));
    }
}

TEST_F(TarRequestTest, CopiesTheAnswerBackAndReportsResultAndErrorCode) {
    FakeTariff tariff(host);
    // The tariff writes 99 just after the marked field and replies with result 5 and an error
    // code. Both paths must return 5, store the code and copy the 99 back.
    tariff.On(tar::kOpQueryCost, [](RecordView& rec) {
        rec.SetI32(kField + 4, 99);
        return FakeTariff::Reply{5, 0x0300000A};
    });
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "through the view");
        tTarRequest rec = MakeRecord();
        int32_t code = 0;
        EXPECT_EQ(Send(inPlace, tar::kOpQueryCost, rec, &code), 5);
        EXPECT_EQ(code, 0x0300000A);
        EXPECT_EQ(rec.View().I32(kField + 4), 99);
        EXPECT_EQ(rec.View().U32(offsetof(tSvcHeader, Size)), kRecSizeUsed);
    }
}

// A record whose Size was cut below what it was made with travels in a
// message of that Size, its spare byte zero, and comes back whole.
TEST_F(TarRequestTest, InPlaceARecordCutShortIsSentAtItsSize) {
    FakeTariff tariff(host);
    // Size is cut from 60 to 52, and 0x5A is written at byte 52, just past the new Size. The
    // message must be 52 + VX_SERVICE_WRAPPER_EXTRA bytes with a zero in that place, and the
    // record must keep both the cut Size and the marker.
    constexpr uint32_t kCut = 52;  // a Size short of kRecSizeUsed; the byte at kCut lies past it
    tTarRequest rec = MakeRecord();
    rec.View().SetU32(offsetof(tSvcHeader, Size), kCut);
    rec.View().SetByte(kCut, 0x5A);
    SendTarRequest(tar::kOpQueryCost, rec, kId);
    auto sent = host.RequestsWithCode(VX_REQ_SERVICE_OPERATION);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].Record.size(), kCut + VX_SERVICE_WRAPPER_EXTRA);
    EXPECT_EQ(sent[0].Record[offsetof(tReqService, Record) + kCut], 0);
    EXPECT_EQ(rec.View().U32(offsetof(tSvcHeader, Size)), kCut);
    EXPECT_EQ(rec.View().Byte(kCut), 0x5A);
}

// Made inside its message, the record is the host's answer: the length the
// host reports decides only how much of the header counts as answered.
TEST_F(TarRequestTest, InPlaceTheHeaderPastAShortAnswerStaysAsSent) {
    // In place, the record is the host's answer. Size stays 60 in every case, and the marked field
    // reads the host's 77 whatever length is reported. A length of 28 covers the error code
    // (host's 0) but not the result, which stays 3. A length of 20 or below covers neither, giving
    // 3 and 1, the same pair a request the host leaves unprocessed gets back.
    struct Case {
        const char* name;
        int32_t length;
        int32_t result;
        int32_t code;
    };
    const Case cases[] = {
        {"whole record", int32_t(kRecSizeUsed), 0, 0},
        {"beyond the record", int32_t(kRecSizeUsed) + 1000, 0, 0},
        {"up to the result", 32, 0, 0},
        {"up to the error code", 28, 3, 0},
        {"only part of the header", 20, 3, 1},
        {"negative", -1, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostScribbles(c.length);
        tTarRequest rec = MakeRecord();
        // Starts at -1 so every case must write the code.
        int32_t code = -1;
        EXPECT_EQ(SendTarRequest(5, rec, kId, &code), c.result);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(rec.View().U32(offsetof(tSvcHeader, Size)), kRecSizeUsed);
        // The Operation field reads the host's 0 once the reported length is at least 8; with -1
        // it keeps the 5 that was sent.
        EXPECT_EQ(rec.View().I32(offsetof(tSvcHeader, Operation)), c.length >= 8 ? 0 : 5);
        EXPECT_EQ(rec.View().I32(kField), 77);  // the host's, whatever it reports
    }
}

// The ways a request comes to nothing: the result and error code each gives,
// and whether the host saw a request.
TEST_F(TarRequestTest, FailuresGiveTheirResultAndErrorCode) {
    struct Case {
        const char* name;
        std::function<int32_t(int32_t*)> send;
        int32_t result;
        int32_t code;
        std::size_t requests;
    };
    FakeTariff tariff(host);
    // No record and a 47-byte record are refused with result 1 and code 4 before any request goes
    // out. A Size past the buffer or a missing host callback gives 3 and 1, also without a
    // request. A refusing host or an unhandled operation gives 3 and 1 after exactly one request.
    const Case cases[] = {
        {"no record", [](int32_t* c) { return SendTarRequest(5, RecordView(nullptr, 0), kId, c); }, 1, 4, 0},
        {"47 bytes",
         [](int32_t* c) {
             tTarRequest rec(47);
             return SendTarRequest(5, rec.View(), kId, c);
         },
         1, 4, 0},
        {"Size beyond the buffer",
         [](int32_t* c) {
             tTarRequest rec(kRecSizeUsed);
             rec.View().SetU32(offsetof(tSvcHeader, Size), kRecSizeUsed + 1);
             return SendTarRequest(5, rec.View(), kId, c);
         },
         3, 1, 0},
        {"host refuses",
         [&](int32_t* c) {
             // The lambda captures tariff by reference and restores delivery before returning, so
             // the later cases and the second send still see a host that delivers.
             tariff.SetDelivered(false);
             tTarRequest rec(kRecSizeUsed);
             int32_t r = SendTarRequest(5, rec.View(), kId, c);
             tariff.SetDelivered(true);
             return r;
         },
         3, 1, 1},
        {"host leaves it unprocessed",
         [](int32_t* c) {
             // No handler for operation 5 is registered on tariff, so the request goes out and
             // comes back unprocessed.
             tTarRequest rec(kRecSizeUsed);
             return SendTarRequest(5, rec.View(), kId, c);
         },
         3, 1, 1},
        {"no host",
         [](int32_t* c) {
             // The callback is saved and put back, so the later cases and tests still reach the
             // FakeHost.
             auto saved = PluginInfo().HostCallback;
             PluginInfo().HostCallback = nullptr;
             tTarRequest rec(kRecSizeUsed);
             int32_t r = SendTarRequest(5, rec.View(), kId, c);
             PluginInfo().HostCallback = saved;
             return r;
         },
         3, 1, 0},
        // The same, made inside the message.
        {"47 bytes in place",
         [](int32_t* c) {
             tTarRequest rec(47);
             return SendTarRequest(5, rec, kId, c);
         },
         1, 4, 0},
        {"Size beyond the buffer in place",
         [](int32_t* c) {
             tTarRequest rec(kRecSizeUsed);
             rec.View().SetU32(offsetof(tSvcHeader, Size), kRecSizeUsed + 1);
             return SendTarRequest(5, rec, kId, c);
         },
         3, 1, 0},
        {"host refuses in place",
         [&](int32_t* c) {
             tariff.SetDelivered(false);
             tTarRequest rec(kRecSizeUsed);
             int32_t r = SendTarRequest(5, rec, kId, c);
             tariff.SetDelivered(true);
             return r;
         },
         3, 1, 1},
        {"host leaves it unprocessed in place",
         [](int32_t* c) {
             tTarRequest rec(kRecSizeUsed);
             return SendTarRequest(5, rec, kId, c);
         },
         3, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearRequests();
        // Starts at -99 so every case must write the code.
        int32_t code = -99;
        EXPECT_EQ(c.send(&code), c.result);
        EXPECT_EQ(code, c.code);
        // Counts only this case's first send; the second send with a null code lands after the
        // check and is cleared on the next pass.
        EXPECT_EQ(host.RequestsWithCode(VX_REQ_SERVICE_OPERATION).size(), c.requests);
        EXPECT_EQ(c.send(nullptr), c.result);  // the error code may be absent
    }
}

// The host's inner length decides how much comes back, within the record.
TEST_F(TarRequestTest, CopyBackIsBoundedByTheRecord) {
    // Through a view, the copy-back is bounded both by the reported length and by the record's
    // Size. With a length of 20 or -1 the result is 3, as when the header is not answered.
    struct Case {
        const char* name;
        int32_t length;
        int32_t result;  // what the caller sees
    };
    const Case cases[] = {
        {"beyond the record", int32_t(kRecSizeUsed) + 1000, 0},
        {"whole record", int32_t(kRecSizeUsed), 0},
        {"only part of the header", 20, 3},
        {"negative", -1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostScribbles(c.length);
        // A larger buffer than the record: nothing past the record may change.
        std::vector<uint8_t> buffer(kRecSizeUsed + 16, 0xEE);
        InitServiceRecord(buffer.data(), kRecSizeUsed);
        int32_t result = SendTarRequest(5, RecordView(buffer.data(), uint32_t(buffer.size())), kId);
        EXPECT_EQ(result, c.result);
        RecordView view(buffer.data(), uint32_t(buffer.size()));
        EXPECT_EQ(view.U32(offsetof(tSvcHeader, Size)), kRecSizeUsed);
        // Unlike the in-place path, the marked field holds the host's 77 only when the reported
        // length reaches the whole record; otherwise it reads 0.
        EXPECT_EQ(view.I32(kField), c.length >= int32_t(kRecSizeUsed) ? 77 : 0);
        for (uint32_t i = kRecSizeUsed; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << i;
    }
}

TEST_F(TarRequestTest, ErrorTextAsksByBaseIndexAndCode) {
    FakeTariff tariff(host);
    tariff.SetErrorText(3, 0x0300000A, std::string("Нет денег"_cp));
    // The fake returns the registered text for base index 3 with this code, and GetTarErrorText
    // must return the same bytes.
    EXPECT_EQ(GetTarErrorText(3, 0x0300000A), std::string("Нет денег"_cp));

    auto sent = host.RequestsWithCode(VX_REQ_SERVICE_ERROR_TEXT);
    ASSERT_EQ(sent.size(), 1u);
    // The error-text request is a zero message of sizeof(tReqErrorText) bytes carrying only its
    // Size, the base index and the error code.
    std::vector<uint8_t> expected(sizeof(tReqErrorText), 0);
    RecordView view(expected.data(), sizeof(tReqErrorText));
    view.SetU32(offsetof(tMsgHeader, Size), sizeof(tReqErrorText));
    view.SetI32(offsetof(tReqErrorText, BaseIndex), 3);
    view.SetI32(offsetof(tReqErrorText, ErrorCode), 0x0300000A);
    EXPECT_TRUE(test::SameRecord(sent[0].Record, expected));

    EXPECT_EQ(GetTarErrorText(3, 1), "");  // the host has no words for it
}

TEST_F(TarRequestTest, ErrorTextWithoutNulIsCutAtTheArray) {
    // The host fills Text to the end of the message with 'x' and no terminator; the result must
    // stop at 1024 characters instead of running past the array.
    host.On(VX_REQ_SERVICE_ERROR_TEXT, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->Fill(offsetof(tReqErrorText, Text), rec->Size() - offsetof(tReqErrorText, Text), 'x');
        return true;
    });
    EXPECT_EQ(GetTarErrorText(0, 1), std::string(1024, 'x'));
}

TEST(TarSlots, AnsweredCountIsClampedToTheSlotsOffered) {
    // After PrepareSlots the count field holds 4, the offset field holds First, and each of the
    // five slots read begins with 10.
    constexpr tTarSlots slots{48, 52, 56, 10, 4, 5};
    std::vector<uint8_t> bytes(slots.End(), 0);
    RecordView rec(bytes.data(), uint32_t(bytes.size()));
    PrepareSlots(rec, slots);
    EXPECT_EQ(rec.I32(slots.CountOff), 4);
    EXPECT_EQ(rec.I32(slots.OffsetOff), int32_t(slots.First));
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(rec.I32(slots.First + slots.SlotSize * uint32_t(i)), 10) << i;

    // FilledSlots clamps the answered count: -3 gives 0, 3 stays 3, and 5 or 1000 give 4, the
    // count PrepareSlots wrote.
    const std::pair<int32_t, int32_t> answers[] = {{-3, 0}, {0, 0}, {3, 3}, {4, 4}, {5, 4}, {1000, 4}};
    for (auto [answer, expected] : answers) {
        rec.SetI32(slots.CountOff, answer);
        EXPECT_EQ(FilledSlots(rec, slots), expected) << answer;
    }
    // A record cut short holds fewer slots than asked.
    RecordView shorter(bytes.data(), slots.First + 25);
    shorter.SetI32(slots.CountOff, 4);
    EXPECT_EQ(FilledSlots(shorter, slots), 2);
    EXPECT_THROW(SlotView(shorter, slots, 2), RecordBoundsError);
    // Preparing slots that do not fit stops at the first of them.
    std::vector<uint8_t> cut(slots.First + 25, 0);
    // Preparing into 81 bytes writes slot 1 (10 at First + SlotSize) and throws at slot 2, whose
    // first byte is left at 0.
    EXPECT_THROW(PrepareSlots(RecordView(cut.data(), uint32_t(cut.size())), slots), RecordBoundsError);
    EXPECT_EQ(RecordView(cut.data(), uint32_t(cut.size())).I32(slots.First + slots.SlotSize), 10);
    EXPECT_EQ(cut[slots.First + 2 * slots.SlotSize], 0);
}

TEST(TarTimes, CutToSecondsTruncatesAndMinuteMiddleCentresTheMinute) {
    // CutToSeconds truncates the milliseconds: 600 ms and 999 ms both go down to the whole second,
    // so nothing rounds up.
    EXPECT_DOUBLE_EQ(CutToSeconds(EncodeDateTime(2024, 3, 15, 12, 0, 0, 600)), EncodeDateTime(2024, 3, 15, 12, 0, 0));
    EXPECT_DOUBLE_EQ(CutToSeconds(EncodeDateTime(2024, 3, 15, 12, 0, 59, 999)),
                     EncodeDateTime(2024, 3, 15, 12, 0, 59));
    // MinuteMiddle maps any time within a minute to its 30th second, so 0.1 s, 5 s, 55 s and 59.9
    // s past the minute all give the same value.
    const TDateTime middle = EncodeDateTime(2024, 3, 15, 10, 15, 30);
    EXPECT_DOUBLE_EQ(MinuteMiddle(EncodeDateTime(2024, 3, 15, 10, 15, 0, 100)), middle);
    EXPECT_DOUBLE_EQ(MinuteMiddle(EncodeDateTime(2024, 3, 15, 10, 15, 59, 900)), middle);
    EXPECT_EQ(MinuteMiddle(EncodeDateTime(2024, 3, 15, 10, 15, 5)),
              MinuteMiddle(EncodeDateTime(2024, 3, 15, 10, 15, 55)));
}

TEST(TarIdentity, LookUpsNameNoObjectAndTheLowBitsOfTheBaseIndex) {
    // The object part is always -1, and the second part keeps the low four bits of the base index:
    // 0x13 gives 3 and -1 gives 15.
    EXPECT_EQ(LookUpServiceId(0), (req::tServiceId{-1, 0}));
    EXPECT_EQ(LookUpServiceId(3), (req::tServiceId{-1, 3}));
    EXPECT_EQ(LookUpServiceId(-1), (req::tServiceId{-1, 15}));
    EXPECT_EQ(LookUpServiceId(0x13), (req::tServiceId{-1, 3}));
    // HasAccount is false only for the {-1, -1} pair tried here; {-1, 0} counts as an account.
    EXPECT_FALSE(HasAccount({-1, -1}));
    EXPECT_TRUE(HasAccount({-1, 0}));
}

}  // namespace
}  // namespace vx
