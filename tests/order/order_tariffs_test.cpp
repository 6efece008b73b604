// Tariffication of the order on scripted tariff answers: the services of
// both parties from opening to closing, the cached questions, cost and
// maximal duration.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "order/custom_mtf5.h"
#include "order/tariff_cache.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/order_host.h"
#include "support/test_order_kind.h"
#include "tariff/blank_tar_service.h"
#include "tariff/blank_tar_session.h"

namespace vx {
namespace {

using test::FakeTariff;
using tState = tBlankTarService::tState;

// AnswerCost(12 * kUnit + kUnit / 2) comes back as 125000 below, so one unit is 10000. Cache
// values print amounts in units with five decimals.
constexpr int64_t kUnit = tar::kMoneyUnit;

// An order whose party numbers and channels are set by the test; the calls
// come from the host. Authorize leaves the account state the test chose.
class TariffOrder : public test::TestOrder<TariffOrder> {
public:
    using TestOrder::TestOrder;
    // Tariff numbers are whatever the test sets. The dial numbers add a prefix, so the tariff
    // number in a create request and the dial number in TalkNumberB can be told apart.
    std::string GetTariffNumberA() override { return NumberA; }
    std::string GetTariffNumberB() override { return NumberB; }
    // An empty number gives an empty dial number, not the bare prefix.
    std::string GetDialNumberA() override { return NumberA.empty() ? "" : "dial " + NumberA; }
    std::string GetDialNumberB() override { return NumberB.empty() ? "" : "dial " + NumberB; }
    // Fixed channels, 21 for A and 22 for B; the cached questions below pass the same values.
    int32_t GetChannelA() override { return 21; }
    int32_t GetChannelB() override { return 22; }
    // Records each requested activation flag and sets the account to the scripted state. Only
    // state 2 counts as success, so the default of 0 makes it fail.
    bool Authorize(bool activate) override {
        Authorized.push_back(activate);
        TarSession->AccountState = StateAfterAuthorize;
        return StateAfterAuthorize == 2;
    }

    std::string NumberA;
    std::string NumberB;
    std::vector<bool> Authorized;
    uint8_t StateAfterAuthorize = 0;
};

// A party's call as the scripted host reports it; the brace order is handle, number, channel,
// incoming.
struct SwitchCall {
    vx_handle_t Handle;
    std::string Number;
    int32_t Channel;
    bool Incoming;
};

class OrderTariffsTest : public test::OrderHostTest {
protected:
    OrderTariffsTest() {
        // Reads the party letter from the request and writes that party's call handle, or 0 when
        // the test gave the party no call.
        host.On(VX_REQ_GET_PARTY_CALL, [this](vx_handle_t, RecordView* rec, int32_t*) {
            auto it = calls.find(char(rec->Byte(offsetof(tReqPartyCall, Letter))));
            rec->SetU32(offsetof(tReqPartyCall, Call), it != calls.end() ? it->second.Handle : 0);
            return true;
        });
        // Turns a writer into a host handler that finds the call by handle. For an unknown handle
        // it answers false and writes nothing.
        auto answer = [this](auto write) {
            return [this, write](vx_handle_t h, RecordView* rec, int32_t*) {
                for (const auto& [letter, call] : calls)
                    if (call.Handle == h) return write(call, *rec), true;
                return false;
            };
        };
        host.On(VX_REQ_GET_CALL_NUMBER, answer([](const SwitchCall& c, RecordView& r) {
                    r.SetCharArray(offsetof(tReqText, Text), sizeof(tReqText::Text), c.Number);
                }));
        host.On(VX_REQ_GET_CALL_CHANNEL, answer([](const SwitchCall& c, RecordView& r) { r.SetI32(offsetof(tReqValue, Value), c.Channel); }));
        host.On(VX_REQ_IS_INCOMING_CALL, answer([](const SwitchCall& c, RecordView& r) { r.SetI32(offsetof(tReqValue, Value), c.Incoming); }));
        // Setting value 18 is accepted for a known call and changes nothing in the script.
        host.On(VX_REQ_SET_CALL_VALUE_18, answer([](const SwitchCall&, RecordView&) {}));
        blank.TarSession->AccountState = 2;
        blank.NumberA = "111";
        blank.NumberB = "8495222";
        // The same answers as the talk tests: update period 10, 600 seconds allowed, updates
        // reporting 3 units and closes charging 5.
        tariff.AnswerCreate(7, 10, 600);
        tariff.AnswerStart(600);
        tariff.AnswerUpdate(600, 3 * kUnit);
        tariff.AnswerClose(5 * kUnit);
        tariff.AnswerMaxDuration(600);
    }

    static RecordView View(std::vector<uint8_t>& bytes) { return {bytes.data(), uint32_t(bytes.size())}; }
    std::vector<uint8_t> Last(int32_t op) const {
        auto sent = tariff.RequestsOf(op);
        return sent.empty() ? std::vector<uint8_t>() : sent.back().Record;
    }
    std::size_t Count(int32_t op) const { return tariff.RequestsOf(op).size(); }
    // A service of the party, opened and (unless `opened`) started.
    std::unique_ptr<tBlankTarService> Service(bool partyA, int32_t allowed, bool opened = false) {
        tariff.AnswerCreate(9, 10, allowed);
        tariff.AnswerStart(allowed);
        auto s = std::make_unique<tBlankTarService>(blank, partyA ? tar::kPartyModeA : tar::kPartyModeB, 12,
                                                    Now(), "n", "n", "", 1);
        if (!opened) s->Start(1, 0, Now(), "n", "", false);
        tariff.AnswerStart(600);
        return s;
    }

    // The host's calls keyed by party letter; an empty map means no party has a call.
    std::map<char, SwitchCall> calls;
    TariffOrder blank{0x700, 0, 1, 0};
};

// --- the cache ------------------------------------------------------------------------------

TEST(TariffCacheNames, FollowTheQuestionFormats) {
    // Names stamp the minute with 01 in the seconds place, so 10:15:59.999 gives 101501. A cost
    // name is 1_ and that stamp, then the duration as eight hex digits (60 is 0000003C, -1 is
    // FFFFFFFF), the trimmed number right-aligned in 32 places, FFFFFFFF, the trimmed services,
    // and the flag as 0 or 1.
    const TDateTime t = EncodeDateTime(2017, 6, 2, 10, 15, 59, 999);
    const std::string pad28(28, ' ');
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {tariff_cache::CostName(60, " 8495 ", t, " a,b ", false),
         "1_20170602101501" "0000003C" + pad28 + "8495" "FFFFFFFF" "a,b" "0"},
        {tariff_cache::CostName(-1, "12=4", t, "", true),
         "1_20170602101501" "FFFFFFFF" + pad28 + "12|4" "FFFFFFFF" "1"},
        {tariff_cache::CostName(1, std::string(40, '9'), t, "", true),  // not cut
         "1_20170602101501" "00000001" + std::string(40, '9') + "FFFFFFFF" "1"},
        {tariff_cache::MaxDurationName("8495", t, "s=1", "111"),
         "3_20170602101501" + pad28 + "8495" "FFFFFFFF" "s|1" + std::string(29, ' ') + "111" "FFFFFFFF"},
    };
    // An equals sign in a number or service list becomes a bar, since a cache line is itself
    // name=value, and a number longer than 32 places is kept whole. A max-duration name starts
    // with 3_ and holds both numbers right-aligned in 32 places, with the services between them.
    for (const Case& c : cases) EXPECT_EQ(c.name, c.expected);
    // The value is the cost in units with five decimals, then the error code after a comma: 125000
    // / 10000 = 12.5.
    EXPECT_EQ(tariff_cache::CostValue(125000, 3), "12.50000,3");
    EXPECT_EQ(tariff_cache::CostValue(tar::kNoPrice, 0), "-1.00000,0");
}

TEST_F(OrderTariffsTest, CachedCostIsSharedWithinAMinuteAndAskedAgainInTheNext) {
    tariff.AnswerCost(12 * kUnit + kUnit / 2);
    int32_t error = -1;
    // The question goes out with mode 0 for a false last flag, -1 as value, and 10:15:30 as its
    // time.
    EXPECT_EQ(blank.CachedCost(60, "8495", Now(), 22, "a", false, &error), 125000);
    EXPECT_EQ(error, 0);
    auto rec = Last(tar::kOpQueryCost);
    RecordView sent = View(rec);
    EXPECT_EQ(sent.I32(offsetof(tSvcQueryCost, Mode)), 0);
    EXPECT_EQ(sent.I32(offsetof(tSvcQueryCost, Value)), -1);
    EXPECT_DOUBLE_EQ(sent.Double(offsetof(tSvcQueryCost, Time)), EncodeDateTime(2017, 6, 2, 10, 15, 30));

    // Twenty seconds later, in the same minute, the name is the same, so the single cache line
    // answers without a second question.
    clock.Set(EncodeDateTime(2017, 6, 2, 10, 15, 50));
    EXPECT_EQ(blank.CachedCost(60, "8495", Now(), 22, "a", false, &error), 125000);
    ASSERT_EQ(blank.TariffCache->Count(), 1);  // one name for both
    EXPECT_EQ(blank.TariffCache->Get(0),
              tariff_cache::CostName(60, "8495", Now(), "a", false) + "=12.50000,0");

    // The next minute makes a new name, stamped 101601, and a second question.
    clock.Set(EncodeDateTime(2017, 6, 2, 10, 16, 5));
    blank.CachedCost(60, "8495", Now(), 22, "a", false, &error);
    ASSERT_EQ(blank.TariffCache->Count(), 2);
    EXPECT_NE(blank.TariffCache->Name(1).find("20170602101601"), std::string::npos);
    EXPECT_EQ(Count(tar::kOpQueryCost), 2u);
}

TEST_F(OrderTariffsTest, CachedCostAnswersFromTheCacheLineAsWritten) {
    struct Case {
        const char* value;
        int64_t cost;
        int32_t error;
    };
    // A cache line is read as written. 7.25000,4 gives 72500 with error 4, text that is no number
    // gives no price with error 0, and a value without a comma gives error 0.
    const Case cases[] = {{"7.25000,4", 72500, 4}, {"abc,x", tar::kNoPrice, 0}, {"2", 20000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        blank.TariffCache->Clear();
        blank.TariffCache->Add(tariff_cache::CostName(60, "1=2", Now(), "", true) + "=" + c.value);
        int32_t error = -1;
        EXPECT_EQ(blank.CachedCost(60, "1=2", Now(), -1, "", true, &error), c.cost);
        EXPECT_EQ(error, c.error);
    }
    // All three were answered from the cache, so no question went out.
    EXPECT_EQ(Count(tar::kOpQueryCost), 0u);

    // An unpriced answer is kept too, error code and all.
    tariff.Fail(tar::kOpQueryCost, 12);
    int32_t error = 0;
    EXPECT_EQ(blank.CachedCost(30, "1=2", Now(), -1, "", true, &error), tar::kNoPrice);
    EXPECT_EQ(error, 12);
    EXPECT_EQ(blank.TariffCache->Value(tariff_cache::CostName(30, "1=2", Now(), "", true)), "-1.00000,12");
    auto rec = Last(tar::kOpQueryCost);
    // Only the name replaces the equals sign; the question carries the number unchanged, and a
    // true last flag sends mode 2.
    EXPECT_EQ(View(rec).CharArray(offsetof(tSvcQueryCost, Number), sizeof(tSvcQueryCost::Number)), "1=2");  // sent as it is
    EXPECT_EQ(View(rec).I32(offsetof(tSvcQueryCost, Mode)), 2);
}

TEST_F(OrderTariffsTest, CachedQuestionsWithNothingToAskSendNothing) {
    int32_t error = -1;
    // A duration of 0 costs 0, with no question and no cache line.
    EXPECT_EQ(blank.CachedCost(0, "8495", Now(), 22, "", false, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(blank.TariffCache->Empty());

    // With no account and no cache, the cost is no price and the maximal duration is 0, still with
    // error 0 and no question sent.
    TariffOrder copy(0, 0, -1, -1);  // no account, no cache
    EXPECT_EQ(copy.CachedCost(60, "8495", Now(), 22, "", false, &error), tar::kNoPrice);
    EXPECT_EQ(copy.CachedMaxDuration("8495", 22, Now(), "", "", -1, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(tariff.Requests().empty());
}

TEST_F(OrderTariffsTest, CachedMaxDurationAsksForBothPartiesAndKeepsFailuresToo) {
    tariff.Fail(tar::kOpQueryMaxDuration, 9);
    int32_t error = 0;
    EXPECT_EQ(blank.CachedMaxDuration("8495", 22, Now(), "a", "111", 21, &error), 0);
    EXPECT_EQ(error, 9);
    error = 0;
    EXPECT_EQ(blank.CachedMaxDuration("8495", 22, Now(), "a", "111", 21, &error), 0);
    EXPECT_EQ(error, 9);
    ASSERT_EQ(Count(tar::kOpQueryMaxDuration), 1u);
    EXPECT_EQ(blank.TariffCache->Value(tariff_cache::MaxDurationName("8495", Now(), "a", "111")), "0,9");

    auto rec = Last(tar::kOpQueryMaxDuration);
    RecordView sent = View(rec);
    // Two entries: B's number 8495 with the services comes first, then A's number 111 without
    // services. Both carry -1 as value, and their roles differ.
    EXPECT_EQ(sent.I32(offsetof(tSvcQueryMaxDuration, Count)), 2);
    const uint32_t b = offsetof(tSvcQueryMaxDuration, Entries), a = offsetof(tSvcQueryMaxDuration, Entries) + sizeof(tSvcPartyEntry);
    EXPECT_EQ(sent.CharArray(b + offsetof(tSvcPartyEntry, Number), sizeof(tSvcPartyEntry::Number)), "8495");
    EXPECT_EQ(sent.CharArray(b + offsetof(tSvcPartyEntry, Services), sizeof(tSvcPartyEntry::Services)), "a");
    EXPECT_EQ(sent.I32(b + offsetof(tSvcPartyEntry, Value)), -1);
    EXPECT_EQ(sent.CharArray(a + offsetof(tSvcPartyEntry, Number), sizeof(tSvcPartyEntry::Number)), "111");
    EXPECT_EQ(sent.CharArray(a + offsetof(tSvcPartyEntry, Services), sizeof(tSvcPartyEntry::Services)), "");
    EXPECT_EQ(sent.I32(a + offsetof(tSvcPartyEntry, Value)), -1);
    EXPECT_NE(sent.I32(a + offsetof(tSvcPartyEntry, Role)), sent.I32(b + offsetof(tSvcPartyEntry, Role)));
}

// --- duration ---------------------------------------------------------------------------------

TEST_F(OrderTariffsTest, CalcMaxDurationTakesARunningServiceOfBAsTheLimit) {
    struct Case {
        const char* what;
        bool serviceB;
        bool serviceA;
        bool incomingA;
        int32_t asked;  // the tariff's answer
        int32_t expected;
        const char* sentNumbers;  // numbers asked, "" for no question
    };
    const Case cases[] = {
        {"both running", true, true, false, 200, 300, ""},
        {"B running, shorter answer", true, false, false, 200, 200, "111"},
        {"B running, longer answer", true, false, false, 500, 300, "111"},
        {"none running", false, false, false, 500, 500, "8495222,111"},
        {"A called in", false, false, true, 500, 500, "8495222"},
    };
    // B's service allows 300 seconds and A's 900. With both running, no question is sent and B's
    // 300 is the answer. With only B running, A's number 111 is asked and the smaller of the
    // answer and 300 wins (200, or 300 against 500). With none running, both numbers are asked; a
    // called-in A leaves only B's number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A's call is set anew per case, since its incoming flag decides whether A is priced.
        calls.clear();
        calls['A'] = {0x900, "111", 5, c.incomingA};
        // Cleared so each case asks the tariff instead of finding an earlier case's answer.
        blank.TariffCache->Clear();
        blank.TarServiceB = c.serviceB ? Service(false, 300) : nullptr;
        blank.TarServiceA = c.serviceA ? Service(true, 900) : nullptr;
        tariff.AnswerMaxDuration(c.asked);
        tariff.ClearRequests();
        EXPECT_EQ(blank.CalcMaxDuration(), c.expected);
        std::string numbers;
        // Collects the numbers of every entry of every max-duration question, joined by commas, to
        // compare with the case.
        for (auto& r : tariff.RequestsOf(tar::kOpQueryMaxDuration)) {
            RecordView v = View(r.Record);
            for (int32_t i = 0; i < v.I32(offsetof(tSvcQueryMaxDuration, Count)); ++i)
                numbers += (numbers.empty() ? "" : ",") +
                           v.CharArray(offsetof(tSvcQueryMaxDuration, Entries) + sizeof(tSvcPartyEntry) * uint32_t(i) +
                                           offsetof(tSvcPartyEntry, Number),
                                       sizeof(tSvcPartyEntry::Number));
        }
        EXPECT_EQ(numbers, c.sentNumbers);
    }

    blank.TarServiceA.reset();
    blank.TarServiceB.reset();
    blank.NumberA.clear();
    blank.NumberB.clear();
    // With no services and no numbers there is nothing to price, and the answer is -1.
    EXPECT_EQ(blank.CalcMaxDuration(), -1);  // nothing to price
}

TEST_F(OrderTariffsTest, CalcMaxDurationHandsOutTheTariffsErrorCode) {
    tariff.Fail(tar::kOpQueryMaxDuration, 0x44);
    int32_t error = 0;
    // A refused question gives 0 and passes the tariff's code out.
    EXPECT_EQ(blank.CalcMaxDuration(&error), 0);
    EXPECT_EQ(error, 0x44);
}

TEST_F(OrderTariffsTest, OrderedDurationIsLimitedByTheMaximumAndKeptDuringALongerTalk) {
    struct Case {
        int32_t talk;
        int32_t current;
        int32_t seconds;
        int32_t stored;
    };
    const Case cases[] = {
        {60, 90, 30, 90},    // shorter than the talk: the ordered duration stays
        {60, -1, 30, 30},    // none ordered yet
        {0, 90, 30, 30},
        {0, 90, 900, 600},   // no more than the maximum
        {60, 900, 30, 600},  // kept, then limited
        {0, 90, 0, 0},
    };
    // The ordered duration is kept when one is already ordered and the new one is shorter than the
    // talk made (60, 90, 30 keeps 90). Otherwise the new value is taken. Either way it is capped
    // at the maximal 600, so 900 becomes 600.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.talk << " " << c.current << " " << c.seconds);
        blank.TalkDuration = c.talk;
        blank.OrderedDuration = c.current;
        // A cost line is added each round, and the setter drops it every time.
        blank.TariffCache->Add("1_stale=1.00000,0");
        blank.SetOrderedDuration(c.seconds);
        EXPECT_EQ(blank.GetOrderedDuration(), c.stored);
        EXPECT_EQ(blank.TariffCache->IndexOfName("1_stale"), -1);
    }

    // GetMaxDuration is the ordered duration capped at 600; 0 counts as none ordered and gives the
    // full 600.
    blank.OrderedDuration = 100;
    EXPECT_EQ(blank.GetMaxDuration(), 100);
    blank.OrderedDuration = 900;
    EXPECT_EQ(blank.GetMaxDuration(), 600);
    blank.OrderedDuration = 0;
    EXPECT_EQ(blank.GetMaxDuration(), 600);
}

// --- cost -------------------------------------------------------------------------------------

TEST_F(OrderTariffsTest, TotalCostCountsTheSumsAndTheRunningServicesOnly) {
    blank.SummA = 1 * kUnit;
    blank.SummB = 2 * kUnit;
    blank.TarServiceB = Service(false, 600);
    blank.TarServiceB->Cost = 4 * kUnit;
    blank.TarServiceA = Service(true, 600, /*opened=*/true);
    blank.TarServiceA->Cost = 8 * kUnit;
    // Sums 1 + 2 plus running services only. B's 4 gives 7 while A is merely opened; once A
    // starts, its 8 is added, giving 15.
    EXPECT_DOUBLE_EQ(blank.GetTotalCost(), 7.0 * kUnit);
    blank.TarServiceA->Start(1, 0, Now(), "n", "", false);
    EXPECT_DOUBLE_EQ(blank.GetTotalCost(), 15.0 * kUnit);
}

TEST_F(OrderTariffsTest, DisplayCostIsWhatWasChargedElseTheEstimateNeverNegative) {
    // Party B costs 10 units, party A 3; "bad" cannot be priced.
    tariff.On(tar::kOpQueryCost, [](RecordView& rec) {
        const std::string number = rec.CharArray(offsetof(tSvcQueryCost, Number), sizeof(tSvcQueryCost::Number));
        if (number == "bad") return FakeTariff::Reply{1, 6};
        rec.SetI64(offsetof(tSvcQueryCost, Cost), number == "111" ? 3 * kUnit : 10 * kUnit);
        return FakeTariff::Reply{};
    });
    struct Case {
        const char* what;
        std::string numberB;
        bool callA;
        bool incomingA;
        int64_t summ;
        int64_t expected;
    };
    const Case cases[] = {
        {"charged", "8495", false, false, 2 * kUnit, 2 * kUnit},
        {"both estimated", "8495", false, false, 0, 13 * kUnit},
        {"A placed by the operator", "8495", true, false, 0, 13 * kUnit},
        {"A called in", "8495", true, true, 0, 10 * kUnit},
        {"B unpriceable", "bad", false, false, 0, 0},
    };
    // Something charged to B is shown as it is, without an estimate. Otherwise B's 10 and A's 3
    // add up to 13, with A priced unless its call came in. If B cannot be priced the result is 0,
    // not a negative value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        if (c.callA) calls['A'] = {0x900, "111", 5, c.incomingA};
        blank.NumberB = c.numberB;
        blank.SummB = c.summ;
        // Cleared so every case asks afresh rather than reading a cost cached by the case before.
        blank.TariffCache->Clear();
        EXPECT_EQ(blank.GetDisplayCost(60), c.expected);
    }

    // A service of B that runs: what it has charged (nothing yet), no estimate.
    blank.SummB = 0;
    blank.NumberB = "8495";
    blank.TarServiceB = Service(false, 600);
    tariff.ClearRequests();
    // With B's service running, its charge stands in for an estimate and no question is sent.
    EXPECT_EQ(blank.GetDisplayCost(60), 0);
    EXPECT_EQ(Count(tar::kOpQueryCost), 0u);

    // Without an account nothing is estimated.
    blank.TarServiceB.reset();
    blank.TarSession->AccountState = 0;
    EXPECT_EQ(blank.GetDisplayCost(60), 0);
    EXPECT_EQ(Count(tar::kOpQueryCost), 0u);
}

// --- the services of the parties ---------------------------------------------------------------

TEST_F(OrderTariffsTest, PartyBServiceIsOpenedForItsCallAndClosedAndCountedOnce) {
    // The call number 5222 and channel 17 come from the host; the tariff number, notes and
    // services come from the order.
    calls['B'] = {0x901, "5222", 17, false};
    blank.SLNotes = "N";
    blank.OrderedServices = "S";
    ASSERT_TRUE(blank.StartTariffB());
    ASSERT_TRUE(blank.TarServiceB);
    // TalkNumberB holds the dial number, not the tariff number.
    EXPECT_EQ(blank.TalkNumberB, "dial 8495222");
    EXPECT_EQ(host.RequestsWithCode(VX_REQ_SET_CALL_VALUE_18).size(), 1u);
    {
        auto rec = Last(tar::kOpCreateService);
        RecordView v = View(rec);
        EXPECT_EQ(v.I32(offsetof(tSvcCreateService, PartyMode)), tar::kPartyModeB);
        EXPECT_EQ(v.I32(offsetof(tSvcCreateService, Kind)), 12);
        EXPECT_EQ(v.CharArray(offsetof(tSvcCreateService, Number), sizeof(tSvcCreateService::Number)), "8495222");
        EXPECT_EQ(v.CharArray(offsetof(tSvcCreateService, CallNumber), sizeof(tSvcCreateService::CallNumber)), "5222");
        // Notes and ordered services are joined with a comma; the channel is the call's 17, not
        // GetChannelB's 22.
        EXPECT_EQ(v.CharArray(offsetof(tSvcCreateService, Services), sizeof(tSvcCreateService::Services)), "N,S");
        EXPECT_EQ(v.I32(offsetof(tSvcCreateService, Channel)), 17);
    }
    ASSERT_TRUE(blank.TarServiceB->Start(17, 0, Now(), "8495222", "N,S", false));
    blank.TalkDuration = 42;

    // Stopping records code 16 and sends one update but no close.
    blank.StopTariffB(16);  // a running service only reports the talk
    EXPECT_EQ(blank.CloseCodeB, 16);
    EXPECT_EQ(Count(tar::kOpUpdateService), 1u);
    EXPECT_EQ(Count(tar::kOpCloseService), 0u);

    blank.SummB = 1 * kUnit;
    // Finishing closes the service and releases it; the close's 5 is added to the 1 already in
    // SummB.
    blank.FinishTariffB(42, "N,S", true);
    EXPECT_FALSE(blank.TarServiceB);
    EXPECT_EQ(blank.SummB, 6 * kUnit);
    {
        auto rec = Last(tar::kOpCloseService);
        RecordView v = View(rec);
        // The stored close code goes out with 501 added: 16 + 501 = 517.
        EXPECT_EQ(v.I32(offsetof(tSvcCloseService, CloseCode)), 16 + 501);
        EXPECT_EQ(v.I32(offsetof(tSvcCloseService, Elapsed)), 42);
        EXPECT_EQ(v.CharArray(offsetof(tSvcCloseService, Services), sizeof(tSvcCloseService::Services)), "N,S");
    }

    // Finished once: later finishes and stops find nothing to close.
    blank.FinishTariffB(42, "N,S", false);
    blank.StopTariffB(3);
    blank.RefreshTariffs();
    EXPECT_EQ(Count(tar::kOpCloseService), 1u);
    EXPECT_EQ(blank.SummB, 6 * kUnit);
}

TEST_F(OrderTariffsTest, ServiceOnlyOpenedIsClosedWithoutTalkOrServices) {
    struct Case {
        const char* what;
        bool stop;  // else finish
    };
    // A service that was only opened is closed with elapsed 0 and no services, whatever the finish
    // passes. The close code is the stop's 7, or the stored CloseCodeA of 2 for a finish.
    for (const Case& c : {Case{"stopped", true}, Case{"finished", false}}) {
        SCOPED_TRACE(c.what);
        blank.SummA = 0;
        blank.CloseCodeA = 2;
        blank.TarServiceA = Service(true, 600, /*opened=*/true);
        // The close charge of 1 is added to SummA even though nothing was talked.
        tariff.AnswerClose(1 * kUnit);  // whatever the host charges is counted
        tariff.ClearRequests();
        if (c.stop)
            blank.StopTariffA(7);
        else
            blank.FinishTariffA(42, "text", false);
        EXPECT_FALSE(blank.TarServiceA);
        EXPECT_EQ(blank.SummA, 1 * kUnit);
        auto rec = Last(tar::kOpCloseService);
        ASSERT_FALSE(rec.empty());
        RecordView v = View(rec);
        EXPECT_EQ(v.I32(offsetof(tSvcCloseService, Elapsed)), 0);
        EXPECT_EQ(v.I32(offsetof(tSvcCloseService, CloseCode)), c.stop ? 7 : 2);
        EXPECT_EQ(v.CharArray(offsetof(tSvcCloseService, Services), sizeof(tSvcCloseService::Services)), "");
        // A second finish finds no service and sends no second close.
        blank.FinishTariffA(42, "", true);
        EXPECT_EQ(Count(tar::kOpCloseService), 1u);
    }
}

TEST_F(OrderTariffsTest, StartingAPartyAgainClosesTheServiceItHadFirst) {
    calls['A'] = {0x900, "111", 5, false};
    ASSERT_TRUE(blank.StartTariffA());
    blank.TarServiceA->Start(5, 0, Now(), "111", "", false);
    // The update reports 2 units, but the sum ends at 5, the charge of the close.
    tariff.AnswerUpdate(600, 2 * kUnit);
    blank.TarServiceA->Update(30, false, "", 0, false);
    // Starting A again closes the running service first, then opens a new one that stays Opened
    // until started.
    ASSERT_TRUE(blank.StartTariffA());
    EXPECT_EQ(Count(tar::kOpCloseService), 1u);
    EXPECT_EQ(blank.SummA, 5 * kUnit);
    ASSERT_TRUE(blank.TarServiceA);
    EXPECT_EQ(blank.TarServiceA->State, tState::Opened);
}

TEST_F(OrderTariffsTest, ABlankFreedWithAnOpenChargeClosesIt) {
    calls['A'] = {0x900, "111", 5, false};
    {
        // Only the destructor at the end of this block can send the close counted after it.
        TariffOrder gone(0x701, 0, 1, 0);
        gone.NumberA = blank.NumberA;
        ASSERT_TRUE(gone.StartTariffA());
        gone.TarServiceA->Start(5, 0, Now(), "111", "", false);
    }
    EXPECT_EQ(Count(tar::kOpCloseService), 1u);
}

TEST_F(OrderTariffsTest, StartingAPartyReportsWhatStandsInTheWay) {
    // Without a call of A nothing is asked at all.
    EXPECT_FALSE(blank.StartTariffA());  // no call: nothing asked
    EXPECT_TRUE(tariff.Requests().empty());

    calls['A'] = {0x900, "111", 5, false};
    // The host reports error 33, and the tariff's text for it, no rate, becomes LastError and the
    // one message shown.
    host.On(VX_REQ_QUERY_SERVICE_ERROR, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 33);
        return true;
    });
    tariff.SetErrorText(0, 33, "no rate");
    tariff.Fail(tar::kOpCreateService, 33);
    EXPECT_FALSE(blank.StartTariffA());
    EXPECT_FALSE(blank.TarServiceA);
    EXPECT_EQ(blank.LastError, "no rate");
    EXPECT_EQ(Shown(), std::vector<std::string>{"no rate"});

    // Opened, but the account allows no talk.
    tariff.AnswerCreate(7, 10, 0);
    tariff.AnswerMaxDuration(0);
    // Cleared so the maximal duration is asked again under the new answer.
    blank.TariffCache->Clear();
    host.ClearRequests();
    EXPECT_TRUE(blank.StartTariffA());
    EXPECT_EQ(blank.TalkNumberA, "111");
    const std::string noMoney(std::string("Недостаточно денег для разговора!"_cp));
    EXPECT_EQ(blank.LastError, noMoney);
    EXPECT_EQ(Shown(), std::vector<std::string>{noMoney});
}

TEST_F(OrderTariffsTest, RefreshForcesAnUpdateOfEachRunningService) {
    blank.TarServiceB = Service(false, 600);
    blank.TarServiceA = Service(true, 600, /*opened=*/true);
    blank.TalkDuration = 12;
    blank.OrderedServices = "S";
    // Only B runs while A is merely opened, so each refresh sends one update; the second is sent
    // even though nothing changed.
    blank.RefreshTariffs();
    blank.RefreshTariffs();  // the same report again, forced
    auto updates = tariff.RequestsOf(tar::kOpUpdateService);
    ASSERT_EQ(updates.size(), 2u);
    RecordView v = View(updates[0].Record);
    EXPECT_EQ(v.I32(offsetof(tSvcUpdateService, Elapsed)), 12);
    EXPECT_EQ(v.CharArray(offsetof(tSvcUpdateService, Services), sizeof(tSvcUpdateService::Services)), "S");
}

// --- final pricing ----------------------------------------------------------------------------

TEST_F(OrderTariffsTest, FinalPricingOfBStartsAndUpdatesItsServiceWaiting) {
    // Final pricing of B opens and starts the service with a stamp of -1. It sends one waiting
    // update with the talk's 70 seconds and clears the old error.
    calls['B'] = {0x901, "5222", 17, false};
    blank.OrderedServices = "S";
    blank.TalkDuration = 70;
    blank.LastError = "old";
    ASSERT_TRUE(blank.TariffFinalB());
    EXPECT_EQ(blank.LastError, "");
    ASSERT_TRUE(blank.TarServiceB);
    EXPECT_EQ(blank.TarServiceB->State, tState::Waiting);
    auto start = Last(tar::kOpStartService);
    EXPECT_DOUBLE_EQ(View(start).Double(offsetof(tSvcStartService, NowStamp)), -1.0);
    auto update = Last(tar::kOpUpdateService);
    EXPECT_EQ(View(update).Byte(offsetof(tSvcUpdateService, Waiting)), 1);
    EXPECT_EQ(View(update).I32(offsetof(tSvcUpdateService, Elapsed)), 70);

    // Priced with these services already: nothing to do.
    tariff.ClearRequests();
    EXPECT_TRUE(blank.TariffFinalB());
    EXPECT_TRUE(tariff.Requests().empty());

    // Other services, which the account cannot pay.
    tariff.AnswerUpdate(-1, 0);
    blank.OrderedServices = "S,T";
    EXPECT_FALSE(blank.TariffFinalB());
    EXPECT_EQ(blank.LastError, std::string("Недостаточно денег для оплаты услуг!"_cp));
    EXPECT_EQ(Count(tar::kOpStartService), 0u);
    EXPECT_EQ(Count(tar::kOpUpdateService), 1u);
}

TEST_F(OrderTariffsTest, FinalPricingOfBNeedsAnActiveAccountAndAWorkingService) {
    // Account state 1 leads to an authorization with true; it leaves state 1, so nothing is asked
    // of the tariff.
    blank.TarSession->AccountState = 1;
    blank.StateAfterAuthorize = 1;
    EXPECT_FALSE(blank.TariffFinalB());
    EXPECT_EQ(blank.Authorized, std::vector<bool>{true});
    EXPECT_TRUE(tariff.Requests().empty());

    blank.StateAfterAuthorize = 2;
    // This time authorization succeeds but the start is refused with code 8, whose text becomes
    // LastError.
    host.On(VX_REQ_QUERY_SERVICE_ERROR, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 8);
        return true;
    });
    tariff.SetErrorText(0, 8, "start refused");
    tariff.Fail(tar::kOpStartService, 8);
    EXPECT_FALSE(blank.TariffFinalB());
    EXPECT_EQ(blank.LastError, "start refused");
    ASSERT_TRUE(blank.TarServiceB);  // opened without a call, kept for its finish
    EXPECT_EQ(blank.TarServiceB->State, tState::Opened);
}

TEST_F(OrderTariffsTest, ServicesAloneArePricedOnlyWhenBWasNeverPriced) {
    // With no services ordered, nothing is charged and the answer is true.
    tariff.AnswerServiceCost(4 * kUnit);
    EXPECT_TRUE(blank.TariffServicesOnly());  // nothing to charge
    EXPECT_TRUE(tariff.Requests().empty());

    blank.OrderedServices = "S";
    blank.SummB = 1 * kUnit;
    // The service cost of 4 is added to SummB's 1, giving 5; the question carries B's tariff
    // number and the services.
    EXPECT_TRUE(blank.TariffServicesOnly());
    EXPECT_EQ(blank.SummB, 5 * kUnit);
    auto rec = Last(tar::kOpQueryServiceCost);
    EXPECT_EQ(View(rec).CharArray(offsetof(tSvcQueryServiceCost, Number), sizeof(tSvcQueryServiceCost::Number)), "8495222");
    EXPECT_EQ(View(rec).CharArray(offsetof(tSvcQueryServiceCost, Services), sizeof(tSvcQueryServiceCost::Services)), "S");

    // Once B has a service, even one only opened, the services alone are not priced.
    blank.TarServiceB = Service(false, 600, /*opened=*/true);
    EXPECT_FALSE(blank.TariffServicesOnly());
    blank.TarServiceB.reset();

    // Account 0 leads to an authorization with false. The default scripted state of 0 makes it
    // fail, so nothing is asked.
    blank.TarSession->AccountState = 0;  // and the account cannot be opened
    tariff.ClearRequests();
    EXPECT_FALSE(blank.TariffServicesOnly());
    EXPECT_EQ(blank.Authorized, std::vector<bool>{false});
    EXPECT_TRUE(tariff.Requests().empty());
}

// The service has no price for the services (it answers a negative cost):
// nothing is charged, the session's last error text is the blank's, and the
// answer is false, so the annulment does not go ahead.
TEST_F(OrderTariffsTest, ServicesWithoutAPriceTakeTheSessionsErrorAndRefuse) {
    host.On(VX_REQ_QUERY_SERVICE_ERROR, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetI32(offsetof(tReqValue, Value), 0x0300000B);
        return true;
    });
    tariff.SetErrorText(0, 0x0300000B, "Нет тарифа на услугу"_cp.data());
    // A cost of -1 units counts as no price; the host's error code is looked up for the text
    // scripted for it.
    tariff.AnswerServiceCost(-1 * kUnit);
    blank.OrderedServices = "S";
    blank.SummB = 2 * kUnit;
    blank.LastError = "before";
    EXPECT_FALSE(blank.TariffServicesOnly());
    EXPECT_EQ(blank.LastError, "Нет тарифа на услугу"_cp);
    EXPECT_EQ(blank.SummB, 2 * kUnit);
    EXPECT_EQ(Count(tar::kOpQueryServiceCost), 1u);
}

}  // namespace
}  // namespace vx
