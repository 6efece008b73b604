/*
 * Checks tBlankTarSession, the per-blank session with the tariff host, by scripting a FakeTariff
 * and a FakeHost and comparing the exact records it sends. Every request carries the blank's
 * identity: ObjectId comes from the low half of kId and the base index from the high half. Opening
 * a session stores the zone and the caller number and clears the remembered cost. Until a session
 * opens, those two values are asked from the host. The price queries are sent only when there is
 * something to price and the blank has an account, and QueryCost remembers its last answer within
 * one minute.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/test_kind.h"
#include "tariff/blank_tar_session.h"

namespace vx {
namespace {

using test::FakeTariff;
namespace ac = tar::account;
namespace ls = tar::list_services;

constexpr req::tServiceId kId{7, 3};
// A blank with these ids has no account; the last test uses it.
constexpr req::tServiceId kNoAccount{-1, -1};

class TarSessionTest : public ::testing::Test {
protected:
    // The 250 ms past 10:15:20 let the tests tell uncut times, times cut to seconds and mid-minute
    // times apart.
    const TDateTime now = EncodeDateTime(2024, 3, 15, 10, 15, 20, 250);

    std::vector<uint8_t> LastRecord(int32_t operation) {
        auto sent = tariff.RequestsOf(operation);
        return sent.empty() ? std::vector<uint8_t>{} : sent.back().Record;
    }
    std::size_t Sent(int32_t operation) { return tariff.RequestsOf(operation).size(); }

    test::ScopedTestKind kind;
    test::FakeHost host;
    test::PluginSession session{host};
    FakeTariff tariff{host};
    ScopedClock clock{now};
    test::TestBlank blank{0x55, 0, kId.Low, kId.High};
    // tar is declared after blank, which it is built from, so the blank exists first.
    tBlankTarSession tar{blank};
};

// --- OpenSession -------------------------------------------------------------

TEST_F(TarSessionTest, OpenSessionSendsTheCallAndKeepsZoneAndNumber) {
    // The answer's zone and number A are kept. The 40-character number is cut to the 32 that fit
    // the 33-byte array.
    tariff.AnswerOpenSession(12, "4951112233");
    const TDateTime callTime = EncodeDateTime(2024, 3, 15, 10, 0, 0);
    const std::string longNumber(40, '7');
    EXPECT_TRUE(tar.OpenSession(9, longNumber, callTime, "TEXT", 23, 4, 11, 0));

    auto expected = test::ExpectedTarRecord(sizeof(tSvcOpenSession), tar::kOpOpenSession, kId, [&](RecordView& v) {
        v.SetDouble(offsetof(tSvcOpenSession, CallTime), callTime);
        v.SetI32(offsetof(tSvcOpenSession, CallValue), 23);
        v.SetI32(offsetof(tSvcOpenSession, Channel), 9);
        v.SetCharArray(offsetof(tSvcOpenSession, Number), 33, longNumber.substr(0, 32));
        v.SetI32(offsetof(tSvcOpenSession, Setting4), 4);
        v.SetI32(offsetof(tSvcOpenSession, CallValue2), 11);
        v.SetCharArray(offsetof(tSvcOpenSession, CallText), 65, "TEXT");
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpOpenSession), expected));
    EXPECT_EQ(tar.ZoneId, 12);
    EXPECT_EQ(tar.NumberA, "4951112233");
    EXPECT_EQ(tar.GetZoneId(), 12);
    EXPECT_EQ(tar.GetCallerNumber(), "4951112233");
}

TEST_F(TarSessionTest, CallTimeNotPositiveIsSentAsNow) {
    // Both a zero and a negative call time are replaced by the clock, sent uncut as 10:15:20.250.
    for (TDateTime callTime : {0.0, -1.0}) {
        tar.OpenSession(-1, "1", callTime, "", -1, 0, -1, 0);
        auto rec = LastRecord(tar::kOpOpenSession);
        EXPECT_EQ(RecordView(rec.data(), sizeof(tSvcOpenSession)).Double(offsetof(tSvcOpenSession, CallTime)), now) << callTime;
    }
}

TEST_F(TarSessionTest, UntilASessionOpensZoneAndNumberComeFromTheBlank) {
    host.On(VX_REQ_QUERY_INPUT_ZONE, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 5);
        return true;
    });
    host.On(VX_REQ_QUERY_NUMBER_A, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetCharArray(offsetof(tReqNumberA, Text), sizeof(tReqNumberA::Text), "3432000000");
        return true;
    });
    tariff.Fail(tar::kOpOpenSession, 0x03000005);
    EXPECT_FALSE(tar.OpenSession(9, "1", now, "", 0, 0, 0, 0));
    // A failed open leaves ZoneId at -1, so the getters fall back to asking the host for the input
    // zone and number A.
    EXPECT_EQ(tar.ZoneId, -1);
    EXPECT_EQ(tar.GetZoneId(), 5);
    EXPECT_EQ(tar.GetCallerNumber(), "3432000000");

    // An answered zone 0 is a zone; an empty number still falls back.
    tariff.AnswerOpenSession(0, "");
    EXPECT_TRUE(tar.OpenSession(9, "1", now, "", 0, 0, 0, 0));
    // Zone 0 from the answer is used as it is, but the empty number A is not, so the host's number
    // comes back again.
    EXPECT_EQ(tar.GetZoneId(), 0);
    EXPECT_EQ(tar.GetCallerNumber(), "3432000000");
}

TEST_F(TarSessionTest, LastErrorTextAsksForTheBlanksServiceError) {
    // The text is looked up by the base index, 3 from kId's high half, together with the code the
    // host reports as the blank's service error.
    host.On(VX_REQ_QUERY_SERVICE_ERROR, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 0x0300000D);
        return true;
    });
    tariff.SetErrorText(3, 0x0300000D, std::string("Счёт закрыт"_cp));
    EXPECT_EQ(tar.GetBaseIndex(), 3);
    EXPECT_EQ(tar.GetLastErrorText(), std::string("Счёт закрыт"_cp));
}

// --- ReadAccount ---------------------------------------------------------------

TEST_F(TarSessionTest, ReadAccountKeepsTheRecordAndSendsItBackNextTime) {
    tAccountRecord account{1234567, 643, ac::kTypeCredit, true, ac::kLastServiceByOrder,
                           EncodeDateTime(2024, 3, 1, 9, 0, 0), 35000, 643};
    tariff.AnswerAccount(account);
    // With an empty caller record the request is sent with no body field set.
    ASSERT_TRUE(tar.ReadAccount({}));
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpReadAccount),
                                 test::ExpectedTarRecord(sizeof(tSvcAccount), tar::kOpReadAccount, kId)));

    // Nothing is given out while no account is open, even after a read.
    EXPECT_FALSE(tar.GetAccountData().has_value());
    // Setting AccountState directly stands in for an open account; the read alone never sets it,
    // as the final check shows.
    tar.AccountState = 1;
    auto data = tar.GetAccountData();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->Balance, 1234567);
    EXPECT_EQ(data->CurrencyId, 643);
    EXPECT_EQ(data->AccountType, ac::kTypeCredit);
    EXPECT_TRUE(data->HasLastService);
    EXPECT_EQ(data->LastServiceType, ac::kLastServiceByOrder);
    EXPECT_EQ(data->LastServiceTime, EncodeDateTime(2024, 3, 1, 9, 0, 0));
    EXPECT_EQ(data->LastServiceCost, 35000);
    EXPECT_EQ(data->LastServiceCurrency, 643);

    // The next request carries the body the previous answer left.
    tariff.Fail(tar::kOpReadAccount, 0x03000006);
    EXPECT_FALSE(tar.ReadAccount({}));
    // The failed second request still carried the kept balance, so the kept body is sent back
    // whatever the caller passes.
    std::vector<uint8_t> copy = LastRecord(tar::kOpReadAccount);
    EXPECT_EQ(RecordView(copy.data(), sizeof(tSvcAccount)).I64(offsetof(tSvcAccount, Balance)), 1234567);
    EXPECT_EQ(RecordView(copy.data(), sizeof(tSvcAccount)).I32(offsetof(tSvcHeader, Result)), 3);
    EXPECT_EQ(tar.AccountState, 1);  // never changed by the base session
}

TEST_F(TarSessionTest, ReadAccountCopiesNoMoreThanTheCallerRecordHolds) {
    tariff.AnswerAccount({5555, 810, 0, false, 0, 0, 0, 0});
    struct Case {
        uint32_t callerSize;  // the Size the caller's record claims
        uint32_t buffer;      // the bytes it really has
        uint32_t copied;
    };
    // The copy is the smaller of the Size the caller's header claims and the bytes its buffer
    // really has. For example, 60 claimed of 120 copies 60, and 500 claimed of 80 copies 80. Bytes
    // past the copy keep their 0xEE fill.
    for (const Case c : {Case{sizeof(tSvcAccount), 120, sizeof(tSvcAccount)}, Case{60, 120, 60}, Case{500, 80, 80}}) {
        SCOPED_TRACE(c.callerSize);
        std::vector<uint8_t> mine(c.buffer, 0xEE);
        RecordView(mine.data(), c.buffer).SetU32(offsetof(tSvcHeader, Size), c.callerSize);
        ASSERT_TRUE(tar.ReadAccount(mine));
        EXPECT_EQ(std::memcmp(mine.data(), tar.AccountData.data(), c.copied), 0);
        for (uint32_t i = c.copied; i < c.buffer; ++i) ASSERT_EQ(mine[i], 0xEE) << i;
    }
}

// --- ListServices -----------------------------------------------------------------

TEST_F(TarSessionTest, ControlTextsGiveFlagsAndPriority) {
    struct Case {
        const char* control;
        uint8_t flags;
        uint8_t priority;
    };
    // A leading '!' reads a decimal priority kept modulo 256, so 300 gives 44. Otherwise '@', '^'
    // and '~' set flag bits 1, 2 and 4, and a repeated sign sets nothing new. Leading spaces are
    // skipped, and any other first character gives nothing. A '!' not followed by a digit gives
    // priority 0 and no flags.
    const Case cases[] = {
        {"", 0, 0},
        {"!12abc", 0, 12},
        {"!", 0, 0},
        {"!@7", 0, 0},
        {"  !300  ", 0, 300 & 0xFF},
        {"!99999999999999999999", 0, 255},  // 10^20 - 1; 10^20 is a multiple of 256
        {"@~x", 5, 0},
        {"^", 2, 0},
        {"~^@~", 7, 0},
        {"x@", 0, 0},
        {"  @ ", 1, 0},
    };
    for (const auto& c : cases) {
        auto v = ParseServiceControl(c.control);
        EXPECT_EQ(v.Flags, c.flags) << '"' << c.control << '"';
        EXPECT_EQ(v.Priority, c.priority) << '"' << c.control << '"';
    }
}

TEST_F(TarSessionTest, ListServicesFillsTheListWithPackedValues) {
    // Each list object packs the flags in the low byte, the priority in the next byte and the code
    // in the top 16 bits; for example, '!3' with code 21 gives 3<<8 | 21<<16.
    tariff.AnswerServices({{21, std::string("Срочный"_cp), "!3"},
                           {0xFFFE, "NOTE", "@^"},
                           {7, "PLAIN", ""}});
    StringList list;
    // The old entry must be replaced, not kept in front of the new ones.
    list.Add("old");
    ASSERT_TRUE(tar.ListServices(1, &list));

    auto expected = test::ExpectedTarRecord(sizeof(tSvcListServices), tar::kOpListServices, kId, [](RecordView& v) {
        v.SetI32(offsetof(tSvcListServices, KindId), 1);
        test::ExpectedSlots(v, offsetof(tSvcListServices, Count), offsetof(tSvcListServices, FirstOffset),
                            offsetof(tSvcListServices, Entries), sizeof(tSvcServiceEntry), 100, 100);
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpListServices), expected));

    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], std::string("Срочный"_cp));
    EXPECT_EQ(list.GetObject(0), 3 << 8 | 21 << 16);
    EXPECT_EQ(list[1], "NOTE");
    // Code 0xFFFE sets the top bit, so the packed int is negative. It is compared as unsigned, and
    // unpacking gives the code back.
    EXPECT_EQ(static_cast<uint32_t>(list.GetObject(1)), 3u | 0xFFFEu << 16);
    EXPECT_EQ(UnpackServiceEntry(list.GetObject(1)).Code, 0xFFFE);
    EXPECT_EQ(list.GetObject(2), 7 << 16);
}

TEST_F(TarSessionTest, ListServicesIsBoundedByTheEntriesOffered) {
    // 150 entries claimed; names and control texts fill their arrays without a NUL.
    tariff.On(tar::kOpListServices, [](RecordView& rec) {
        for (int32_t i = 0; i < 100; ++i) {
            RecordView entry = SlotView(rec, ls::kSlots, i);
            entry.Fill(offsetof(tSvcServiceEntry, Name), sizeof(tSvcServiceEntry::Name), 'N');
            entry.Fill(offsetof(tSvcServiceEntry, Unused2), sizeof(tSvcServiceEntry::Unused2), 'z');  // after the name
            entry.Fill(offsetof(tSvcServiceEntry, Control), sizeof(tSvcServiceEntry::Control), '@');
            entry.Fill(offsetof(tSvcServiceEntry, Unused3), sizeof(tSvcServiceEntry::Unused3), '!');  // after the control text
        }
        rec.SetI32(offsetof(tSvcListServices, Count), 150);
        return FakeTariff::Reply{};
    });
    StringList list;
    ASSERT_TRUE(tar.ListServices(1, &list));
    ASSERT_EQ(list.Count(), 100);
    // The name is read to the end of its array and none of the 'z' bytes after it; the control
    // text is read the same way, so it still gives flag 1.
    EXPECT_EQ(list[99], std::string(12, 'N'));
    EXPECT_EQ(UnpackServiceEntry(list.GetObject(99)).Flags, 1);
}

TEST_F(TarSessionTest, ListServicesFailureLeavesTheList) {
    StringList list;
    list.Add("kept");
    // A null list is refused before any request is sent; a failed request then leaves the existing
    // entry as it was.
    EXPECT_FALSE(tar.ListServices(1, nullptr));
    EXPECT_EQ(Sent(tar::kOpListServices), 0u);
    tariff.Fail(tar::kOpListServices, 0x03000007);
    EXPECT_FALSE(tar.ListServices(1, &list));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], "kept");
}

// --- QueryMaxDuration -------------------------------------------------------------------

TEST_F(TarSessionTest, MaxDurationPacksTheGivenPartiesOneAfterTheOther) {
    struct Case {
        const char* name;
        const char* number1;
        const char* services1;
        const char* number2;
        const char* services2;
        int32_t count;
    };
    // A party is packed only when its number or its services text is non-empty. Present parties
    // fill consecutive entries from Entries, each with its role, 1 or 2, and its own value, and
    // Count counts them.
    const Case cases[] = {
        {"both", "84951234567", "SRV", "3432000000", "", 2},
        {"only the first", "84951234567", "", "", "", 1},
        {"only the second", "", "", "3432000000", "X", 1},
        {"services alone", "", "SRV", "", "", 1},
    };
    tariff.AnswerMaxDuration(420);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t code = -1;
        EXPECT_EQ(tar.QueryMaxDuration(12, 21, now, c.number1, c.services1, 1, 22, c.number2, c.services2, 2, &code),
                  420);
        EXPECT_EQ(code, 0);
        auto expected = test::ExpectedTarRecord(sizeof(tSvcQueryMaxDuration), tar::kOpQueryMaxDuration, kId, [&](RecordView& v) {
            v.SetI32(offsetof(tSvcQueryMaxDuration, ObjectId), 7);
            v.SetI32(offsetof(tSvcQueryMaxDuration, Kind), 12);
            v.SetDouble(offsetof(tSvcQueryMaxDuration, Time), MinuteMiddle(now));
            v.SetI32(offsetof(tSvcQueryMaxDuration, Count), c.count);
            v.SetI32(offsetof(tSvcQueryMaxDuration, FirstOffset), 80);
            uint32_t at = offsetof(tSvcQueryMaxDuration, Entries);
            auto entry = [&](const char* number, const char* services, int32_t role, int32_t value) {
                v.SetI32(at, 1110);
                v.SetCharArray(at + offsetof(tSvcPartyEntry, Number), 65, number);
                v.SetCharArray(at + offsetof(tSvcPartyEntry, Services), 1025, services);
                v.SetI32(at + offsetof(tSvcPartyEntry, Role), role);
                v.SetI32(at + offsetof(tSvcPartyEntry, Value), value);
                at += sizeof(tSvcPartyEntry);
            };
            if (*c.number1 != 0 || *c.services1 != 0) entry(c.number1, c.services1, 1, 21);
            if (*c.number2 != 0 || *c.services2 != 0) entry(c.number2, c.services2, 2, 22);
        });
        EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpQueryMaxDuration), expected));
    }
    // MinuteMiddle moves 10:15:20.250 to 10:15:30, the middle of its minute, so every time within
    // that minute sends the same stamp.
    EXPECT_DOUBLE_EQ(MinuteMiddle(now), EncodeDateTime(2024, 3, 15, 10, 15, 30));
}

TEST_F(TarSessionTest, MaxDurationIsZeroWhenNothingIsAskedOrTheHostFails) {
    int32_t code = -1;
    // With no party given, nothing is sent and 0 is returned.
    EXPECT_EQ(tar.QueryMaxDuration(12, -1, now, "", "", 0, -1, "", "", 0, &code), 0);
    EXPECT_EQ(Sent(tar::kOpQueryMaxDuration), 0u);

    tariff.Fail(tar::kOpQueryMaxDuration, 0x03000008);
    EXPECT_EQ(tar.QueryMaxDuration(12, -1, now, "1", "", 0, -1, "", "", 0, &code), 0);
    // A failed request also returns 0 and passes the host's error code out through the pointer.
    EXPECT_EQ(code, 0x03000008);
}

// --- QueryCost --------------------------------------------------------------------------

TEST_F(TarSessionTest, CostRecordIsByteExact) {
    tariff.AnswerCost(45000);
    int32_t code = -1;
    // Duration -30 is still asked because a services text is given. The record sends it as 0 and
    // presets Cost to -10000.
    EXPECT_EQ(tar.QueryCost(12, "SRV", now, "84951234567", -1, -30, 2, &code), 45000);
    EXPECT_EQ(code, 0);
    auto expected = test::ExpectedTarRecord(sizeof(tSvcQueryCost), tar::kOpQueryCost, kId, [&](RecordView& v) {
        v.SetI32(offsetof(tSvcQueryCost, Kind), 12);
        v.SetI32(offsetof(tSvcQueryCost, Mode), 2);
        v.SetCharArray(offsetof(tSvcQueryCost, Number), 65, "84951234567");
        v.SetCharArray(offsetof(tSvcQueryCost, Services), 1025, "SRV");
        v.SetI32(offsetof(tSvcQueryCost, One1), 1);
        v.SetI32(offsetof(tSvcQueryCost, One2), 1);
        v.SetI32(offsetof(tSvcQueryCost, Value), -1);
        v.SetI32(offsetof(tSvcQueryCost, TimeAt), 1186);
        v.SetI32(offsetof(tSvcQueryCost, DurationAt), 1194);
        v.SetI32(offsetof(tSvcQueryCost, CostAt), 1198);
        v.SetDouble(offsetof(tSvcQueryCost, Time), MinuteMiddle(now));
        v.SetI32(offsetof(tSvcQueryCost, Duration), 0);  // a negative duration goes as 0
        v.SetI64(offsetof(tSvcQueryCost, Cost), -10000);
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpQueryCost), expected));
}

TEST_F(TarSessionTest, CostIsAskedOnlyWhenThereIsSomethingToPrice) {
    struct Case {
        const char* name;
        int32_t kind;
        const char* number;
        int32_t duration;
        const char* services;
        bool asked;
    };
    // A cost is asked for a number with a positive duration, for any services text, or for kind 14
    // even without a number. Otherwise 0 comes back with no request, and a null code pointer is
    // accepted.
    const Case cases[] = {
        {"no number", 12, "", 60, "", false},
        {"kind 14 without a number", 14, "", 60, "", true},
        {"no duration", 12, "495", 0, "", false},
        {"negative duration", 12, "495", -5, "", false},
        {"services without a call", 12, "", 0, "SRV", true},
        {"a call", 12, "495", 60, "", true},
    };
    tariff.AnswerCost(100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tariff.ClearRequests();
        tar.OpenSession(-1, "", now, "", -1, 0, -1, 0);  // empties the cost cache
        int64_t cost = tar.QueryCost(c.kind, c.services, now, c.number, -1, c.duration, 0, nullptr);
        EXPECT_EQ(Sent(tar::kOpQueryCost), c.asked ? 1u : 0u);
        EXPECT_EQ(cost, c.asked ? 100 : 0);
    }
}

TEST_F(TarSessionTest, CostOfOneMinuteIsAskedOnce) {
    int32_t answers = 0;
    tariff.On(tar::kOpQueryCost, [&](RecordView& rec) {
        // Each answer is 30000 plus a running count, so the returned value shows which request
        // produced it. The 0x77 in the reply comes back as the code.
        rec.SetI64(offsetof(tSvcQueryCost, Cost), 30000 + ++answers);
        return FakeTariff::Reply{0, 0x77};
    });
    int32_t code = -1;
    const TDateTime sameMinute = EncodeDateTime(2024, 3, 15, 10, 15, 50);
    EXPECT_EQ(tar.QueryCost(12, "", now, "495", -1, 60, 0, &code), 30001);
    EXPECT_EQ(code, 0x77);
    code = -1;
    // 10:15:50 lies in the same minute as now, so both the remembered cost and the code come back
    // without a request.
    EXPECT_EQ(tar.QueryCost(12, "", sameMinute, "495", -1, 60, 0, &code), 30001);
    EXPECT_EQ(code, 0x77);
    EXPECT_EQ(Sent(tar::kOpQueryCost), 1u);

    // Any other question is asked, and replaces the remembered one.
    EXPECT_EQ(tar.QueryCost(12, "", EncodeDateTime(2024, 3, 15, 10, 16, 5), "495", -1, 60, 0, nullptr), 30002);
    // A different mode or duration is a different question, so each is asked again.
    EXPECT_EQ(tar.QueryCost(12, "", now, "495", -1, 60, 2, nullptr), 30003);
    EXPECT_EQ(tar.QueryCost(12, "", now, "495", -1, 61, 2, nullptr), 30004);
    EXPECT_EQ(tar.QueryCost(12, "", now, "495", -1, 61, 2, nullptr), 30004);
    EXPECT_EQ(Sent(tar::kOpQueryCost), 4u);
}

// After a failed or negative answer, or a new account session, the
// remembered cost is asked again.
TEST_F(TarSessionTest, RememberedCostIsForgotten) {
    // askA and askB differ only in the number, so each is its own question.
    auto askA = [&] { return tar.QueryCost(12, "", now, "495", -1, 60, 0, nullptr); };
    auto askB = [&] { return tar.QueryCost(12, "", now, "812", -1, 60, 0, nullptr); };
    struct Case {
        const char* name;
        std::function<void()> between;
    };
    const Case cases[] = {
        {"failed question",
         [&] {
             tariff.Fail(tar::kOpQueryCost, 0x03000009);
             // A failed question returns the preset -10000.
             EXPECT_EQ(askB(), -10000);
         }},
        {"negative cost",
         [&] {
             tariff.AnswerCost(-20000);
             EXPECT_EQ(askB(), -20000);
         }},
        {"open session",
         [&] {
             tariff.AnswerOpenSession(1, "1");
             EXPECT_TRUE(tar.OpenSession(-1, "", now, "", -1, 0, -1, 0));
         }},
        {"failed open session",
         [&] {
             tariff.Fail(tar::kOpOpenSession, 0x0300000B);
             EXPECT_FALSE(tar.OpenSession(-1, "", now, "", -1, 0, -1, 0));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new session, so askA is asked once and then remembered.
        tar.OpenSession(-1, "", now, "", -1, 0, -1, 0);
        tariff.AnswerCost(500);
        ASSERT_EQ(askA(), 500);
        ASSERT_EQ(askA(), 500);
        c.between();
        tariff.ClearRequests();
        tariff.AnswerCost(600);
        EXPECT_EQ(askA(), 600);
        // A single request shows that the memory of askA was dropped, whether by the failure, the
        // negative answer or either kind of session open.
        EXPECT_EQ(Sent(tar::kOpQueryCost), 1u);
    }
}

// --- QueryServiceCost ---------------------------------------------------------------------

TEST_F(TarSessionTest, ServiceCostRecordAndFallbacks) {
    tariff.AnswerServiceCost(15000);
    EXPECT_EQ(tar.QueryServiceCost(12, "SRV", now, "495", -1, 0), 15000);
    auto expected = test::ExpectedTarRecord(sizeof(tSvcQueryServiceCost), tar::kOpQueryServiceCost, kId, [&](RecordView& v) {
        v.SetI32(offsetof(tSvcQueryServiceCost, ObjectId), 7);
        v.SetI32(offsetof(tSvcQueryServiceCost, Kind), 12);
        v.SetDouble(offsetof(tSvcQueryServiceCost, Time), MinuteMiddle(now));
        v.SetCharArray(offsetof(tSvcQueryServiceCost, Number), 65, "495");
        v.SetCharArray(offsetof(tSvcQueryServiceCost, Services), 1025, "SRV");
        v.SetI32(offsetof(tSvcQueryServiceCost, Value), 0);
        v.SetI32(offsetof(tSvcQueryServiceCost, Value2), -1);
    });
    EXPECT_TRUE(test::SameRecord(LastRecord(tar::kOpQueryServiceCost), expected));

    // With neither a number nor a services text nothing is sent, and the result is 0.
    EXPECT_EQ(tar.QueryServiceCost(12, "", now, "", -1, 0), 0);
    EXPECT_EQ(Sent(tar::kOpQueryServiceCost), 1u);
    tariff.Fail(tar::kOpQueryServiceCost, 0x0300000A);
    // A failed request also gives 0.
    EXPECT_EQ(tar.QueryServiceCost(12, "SRV", now, "", -1, 0), 0);
}

// --- a blank without an account -----------------------------------------------------------

TEST_F(TarSessionTest, WithoutAnAccountPricesAreNotAsked) {
    // Every price query here returns its default without a request: QueryCost gives -10000 with
    // code 0, and the other two give 0.
    test::TestBlank noAccount{0x56, 0, kNoAccount.Low, kNoAccount.High};
    tBlankTarSession none{noAccount};
    tariff.AnswerCost(100);
    tariff.AnswerMaxDuration(100);
    tariff.AnswerServiceCost(100);
    int32_t code = -1;
    EXPECT_EQ(none.QueryCost(12, "SRV", now, "495", -1, 60, 0, &code), -10000);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(none.QueryMaxDuration(12, -1, now, "495", "SRV", 0, -1, "", "", 0, &code), 0);
    EXPECT_EQ(none.QueryServiceCost(12, "SRV", now, "495", -1, 0), 0);
    EXPECT_TRUE(tariff.Requests().empty());

    // The account-level requests go anyway, under the identity -1/-1.
    none.ReadAccount({});
    ASSERT_EQ(tariff.Requests().size(), 1u);
    // Both identity fields go out as -1, straight from the blank's ids.
    EXPECT_EQ(tariff.Requests()[0].ObjectId, -1);
    EXPECT_EQ(tariff.Requests()[0].BaseIndex, -1);
}

}  // namespace
}  // namespace vx
