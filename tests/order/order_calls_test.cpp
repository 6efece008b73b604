// The order's answers to the host's call events, on a scripted switch and
// tariff: the calling number kept in LocPhones, the drop rule of a call that
// went down, services stopped, finished and opened again, and the questions
// whether a party may be attached or changed.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/call_switch.h"
#include "support/order_host.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"

namespace vx {
namespace {

using test::CallSwitch;
using test::CountSent;
using test::SwitchCall;
using tState = tBlankTarService::tState;

constexpr int64_t kUnit = tar::kMoneyUnit;
constexpr vx_handle_t kCallA = 0x2A00;
constexpr vx_handle_t kCallB = 0x2B00;
constexpr vx_handle_t kSession = 0x1500;

class OrderCallsTest : public test::OrderHostTest {
protected:
    OrderCallsTest() {
        tariff.AnswerCreate(7, 10, 600);
        tariff.AnswerStart(600);
        tariff.AnswerUpdate(600, 3 * kUnit);
        tariff.AnswerClose(5 * kUnit);
        tariff.AnswerMaxDuration(600);
        blank.TarSession->AccountState = 2;
        blank.DestPhones = "2223344";  // something to price
    }

    tRMTCall* AttachA(SwitchCall call = {}) {
        call.Party = 'A';
        return sw.Attach(kCallA, call);
    }
    tRMTCall* AttachB(SwitchCall call = {}) {
        call.Party = 'B';
        if (call.Number.empty()) call.Number = "84952223344";
        return sw.Attach(kCallB, call);
    }
    // A service of the party, opened and, unless `opened`, started.
    void Open(bool partyA, bool opened = false) {
        ASSERT_TRUE(partyA ? blank.StartTariffA() : blank.StartTariffB());
        auto& s = partyA ? blank.TarServiceA : blank.TarServiceB;
        if (!opened) {
            ASSERT_TRUE(s->Start(5, 0, Now(), "n", "", false));
        }
    }
    std::size_t Sent(int32_t op) const { return tariff.RequestsOf(op).size(); }
    int32_t LastCloseCode() const {
        auto closes = tariff.RequestsOf(tar::kOpCloseService);
        if (closes.empty()) return -1;
        auto& bytes = closes.back().Record;
        return RecordView(bytes.data(), uint32_t(bytes.size())).I32(offsetof(tSvcCloseService, CloseCode));
    }

    CallSwitch sw{host};
    test::CallOrder blank{0x700, kSession, 1, 0};
};

// --- the calling number of party A --------------------------------------------------------

TEST_F(OrderCallsTest, AttachedCallANumberJoinsLocPhonesOnlyWhenNew) {
    struct Case {
        const char* name;
        bool incoming;
        std::string number;  // the caller's for an incoming call, else the call's
        int32_t setting105;  // -1: the host does not answer
        std::string expected;
    };
    const Case cases[] = {
        {"incoming, known", true, "333", -1, "222,333"},
        {"incoming, new", true, "444", -1, "444,222,333"},
        {"incoming, new, not kept by setting", true, "444", 0, "222,333"},
        {"outgoing, new, whatever the setting", false, "555", 0, "555,222,333"},
        {"outgoing, known", false, "222", -1, "222,333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CallOrder order{0x701, kSession, 1, 0};
        order.TarSession->AccountState = 2;
        order.LocPhones = "222,333";
        settings.Numbers.erase(105);
        if (c.setting105 >= 0) settings.Numbers[105] = c.setting105;
        tariff.AnswerOpenSession(3, c.incoming ? c.number : "");
        tariff.ClearRequests();
        host.ClearRequests();
        SwitchCall call{'A', c.incoming ? "" : c.number, "", 11, c.incoming};
        tRMTCall* object = sw.Attach(kCallA, call);
        order.CallAttached(object);
        EXPECT_EQ(order.LocPhones, c.expected);
        EXPECT_EQ(CountSent(host, VX_REQ_HAND_OVER_CALL, kSession), 1u);
        // The account is opened for the caller: with the call's channel only
        // when it came in.
        auto opened = tariff.RequestsOf(tar::kOpOpenSession);
        ASSERT_FALSE(opened.empty());
        RecordView rec(opened.front().Record.data(), uint32_t(opened.front().Record.size()));
        EXPECT_EQ(rec.I32(offsetof(tSvcOpenSession, Channel)), c.incoming ? 11 : -1);
    }
}

// --- the drop rule ------------------------------------------------------------------------

TEST_F(OrderCallsTest, CallDownIsDroppedByTheRuleOfItsChannel) {
    struct Case {
        char party;
        bool incoming;
        int32_t cause;
        const char* type;       // nullptr: the host has no text
        const char* direction;  // likewise
        int32_t slmSetting;     // setting 109 (party B) or 108 (party A); -1 unanswered
        bool dropped;
    };
    const Case cases[] = {
        {'B', false, 11, "ПА", nullptr, -1, false},
        {'B', false, 11, "МГЛ", nullptr, -1, false},
        {'B', false, 0, "АДАСЭ(д)", "вход", -1, false},
        {'B', false, 11, "СЛМ", nullptr, -1, false},
        {'B', false, 11, "СЛМ", nullptr, 1, true},
        {'B', false, 11, "ЗСЛ", nullptr, -1, true},
        {'B', false, 11, nullptr, nullptr, -1, true},
        {'B', false, 0, "СЛМ", "исход", -1, false},
        {'B', false, 0, "СЛМ", "вход", -1, true},
        {'B', false, 0, nullptr, nullptr, -1, true},
        {'B', false, 16, "ЗСЛ", "вход", -1, false},
        {'A', false, 11, "СЛМ", nullptr, -1, false},
        {'A', false, 11, "СЛМ", nullptr, 1, true},
        {'A', false, 0, "ЗСЛ", "вход", -1, true},
        {'A', true, 11, "ЗСЛ", "вход", -1, false},
        {'A', false, 0, "ПА", "вход", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.party << " cause " << c.cause << " type "
                                        << (c.type ? c.type : "-") << " direction "
                                        << (c.direction ? c.direction : "-") << " setting " << c.slmSetting);
        sw.ChannelTexts.clear();
        if (c.type) sw.ChannelTexts[{31, req::kChannelLineType}] = Utf8ToCp1251(c.type);
        if (c.direction) sw.ChannelTexts[{31, req::kChannelDirection}] = Utf8ToCp1251(c.direction);
        settings.Numbers.clear();
        if (c.slmSetting >= 0) settings.Numbers[c.party == 'B' ? 109 : 108] = c.slmSetting;
        SwitchCall call{c.party, "123", "", 31, c.incoming, 0, c.cause};
        const vx_handle_t handle = c.party == 'A' ? kCallA : kCallB;
        host.ClearRequests();
        blank.CallStateChanged(sw.Attach(handle, call));
        EXPECT_EQ(CountSent(host, VX_REQ_DROP_CALL, handle), c.dropped ? 1u : 0u);
    }
}

// --- services when a call goes down, is detached or released -------------------------------

TEST_F(OrderCallsTest, CallBDownStopsRunningServicesAndFinishesOneOnlyOpened) {
    AttachA();
    AttachB({'B', "84952223344", "", 8, false, 2, 0});
    Open(true);
    Open(false);
    sw.Call(kCallB).State = 0;
    sw.Call(kCallB).EndCause = 16;
    blank.TalkDuration = 40;
    tariff.ClearRequests();
    blank.CallStateChanged(sw.Object(kCallB));
    // Running: reported with the end cause kept for the close, not closed.
    EXPECT_EQ(Sent(tar::kOpUpdateService), 2u);
    EXPECT_EQ(Sent(tar::kOpCloseService), 0u);
    EXPECT_EQ(blank.CloseCodeB, 16);
    EXPECT_EQ(blank.CloseCodeA, 16);

    // Only opened: closed at once, as left over, and counted.
    blank.TarServiceB.reset();
    Open(false, /*opened=*/true);
    blank.CloseCodeB = 0;
    tariff.ClearRequests();
    blank.CallStateChanged(sw.Object(kCallB));
    EXPECT_EQ(Sent(tar::kOpCloseService), 1u);
    EXPECT_EQ(LastCloseCode(), 501);
    EXPECT_EQ(blank.TarServiceB, nullptr);
    EXPECT_EQ(blank.SummB, 5 * kUnit);

    // The end cause is the host's number, whatever it is: the close code of a
    // service left over wraps in 32 bits.
    sw.Call(kCallB).EndCause = INT32_MAX;
    Open(false);
    blank.CallStateChanged(sw.Object(kCallB));
    EXPECT_EQ(blank.CloseCodeB, INT32_MAX);
    blank.FinishTariffB(40, {}, true);
    EXPECT_EQ(LastCloseCode(), INT32_MIN + 500);
}

TEST_F(OrderCallsTest, DetachedOrReleasedCallFinishesItsPartyOnce) {
    for (bool released : {false, true}) {
        SCOPED_TRACE(released ? "released" : "detached");
        test::CallOrder order{0x702, 0, 1, 0};
        AttachA({'A', "", "", 4, true, 2});
        AttachB();
        ASSERT_TRUE(order.StartTariffA());
        ASSERT_TRUE(order.StartTariffB());
        order.TalkDuration = 70;
        order.LocPhones = "777,888";
        tariff.ClearRequests();
        for (int twice = 0; twice < 2; ++twice) {
            for (vx_handle_t h : {kCallA, kCallB}) {
                if (released)
                    order.CallReleased(sw.Object(h), 0);
                else
                    order.CallDetached(sw.Object(h));
            }
        }
        EXPECT_EQ(Sent(tar::kOpCloseService), 2u);
        EXPECT_EQ(order.SummA, 5 * kUnit);
        EXPECT_EQ(order.SummB, 5 * kUnit);
        // The account goes back to the first calling phone (each time call A
        // goes: released always, detached as an incoming call without a
        // connection).
        auto opened = tariff.RequestsOf(tar::kOpOpenSession);
        ASSERT_EQ(opened.size(), 2u);
        RecordView rec(opened.front().Record.data(), uint32_t(opened.front().Record.size()));
        EXPECT_EQ(rec.CharArray(offsetof(tSvcOpenSession, Number), sizeof(tSvcOpenSession::Number)), "777");
    }
}

TEST_F(OrderCallsTest, EventsOfCallsOfAnotherPartyChangeNothing) {
    AttachA();
    AttachB({'B', "84952223344", "", 8, false, 2, 0});
    Open(true);
    Open(false);
    tRMTCall* other = sw.Attach(0x2C00, {'C', "5", "", 9, false, 0, 11});
    tariff.ClearRequests();
    host.ClearRequests();
    blank.CallStateChanged(other);
    blank.CallDetached(other);
    blank.CallReleased(other, 0);
    EXPECT_TRUE(blank.CallAnswered(other));
    EXPECT_TRUE(tariff.Requests().empty());
    EXPECT_EQ(CountSent(host, VX_REQ_DROP_CALL, 0x2C00), 0u);
    EXPECT_EQ(blank.TarServiceA->State, tState::Running);
    EXPECT_EQ(blank.TarServiceB->State, tState::Running);
}

// --- call A down: archive or back to its first phone -------------------------------------------

TEST_F(OrderCallsTest, CallADownDuringATalkArchivesOnlyWhenTheHostSaysSo) {
    for (int32_t setting : {0, 1}) {
        SCOPED_TRACE(setting);
        test::CallOrder order{0x703, 0, 1, 0};
        order.LocPhones = "4951112233";
        settings.Numbers[104] = setting;
        sw.HasConnection = true;
        order.TalkDuration = 12;
        host.ClearRequests();
        order.CallStateChanged(AttachA({'A', "4951112233", "", 3, false, 0, 0}));
        EXPECT_EQ(order.Archived.size(), setting == 1 ? 1u : 0u);
        if (setting == 1) {
            EXPECT_EQ(order.Archived.front(), false);
            EXPECT_EQ(CountSent(host, VX_REQ_SET_CALL_DIAL_ADDRESS, kCallA), 0u);
        } else {
            // Back to the first calling phone; ended with cause 0, it goes
            // without a channel.
            auto sent = host.RequestsWithCode(VX_REQ_SET_CALL_DIAL_ADDRESS);
            ASSERT_EQ(sent.size(), 1u);
            auto entry = tDialAddress::FromBytes(std::span(sent[0].Record).subspan(10));
            EXPECT_EQ(entry.Caption(), "4951112233");
            EXPECT_EQ(entry.Channel(), -1);
        }
    }
}

// A change of call A (still up on its channel, no end cause) during a talk,
// while party B is up: when a minute of party A costs something, call A is
// released with party B's service, whose connection time is then stamped.
TEST_F(OrderCallsTest, CallAChangeDuringATalkReleasesItWithBsServiceWhenAMinuteCosts) {
    struct Case {
        const char* trace;
        bool costAnswered;
        int64_t minuteCost;
        uint8_t stateB;
        bool released;
    };
    const Case cases[] = {
        {"a minute costs", true, 3 * kUnit, 2, true},
        {"a free minute", true, 0, 2, false},
        {"no price", false, 0, 2, false},
        {"party B down", true, 3 * kUnit, 0, false},
    };
    // The minute priced is that of the host's number for party A; a number
    // per case, so no answer is remembered from the case before.
    std::string hostNumber;
    host.On(VX_REQ_QUERY_NUMBER_A, [&](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetCharArray(offsetof(tReqNumberA, Text), sizeof(tReqNumberA::Text), hostNumber);
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        hostNumber = "495000000" + std::to_string(&c - cases);
        if (c.costAnswered)
            tariff.AnswerCost(c.minuteCost);
        else
            tariff.Fail(tar::kOpQueryCost, 0x03000007);
        blank.TalkDuration = 30;
        AttachB({'B', "84952223344", "", 8, false, c.stateB});
        Open(false);
        blank.TarServiceB->ConnTime = 0;
        tRMTCall* callA = AttachA({'A', "4951112233", "", 3, false, 2, 0});
        host.ClearRequests();
        tariff.ClearRequests();
        blank.CallStateChanged(callA);
        EXPECT_EQ(tariff.RequestsOf(tar::kOpQueryCost).size(), c.stateB == 2 ? 1u : 0u);
        EXPECT_EQ(CountSent(host, VX_REQ_SEND_CALL_RELEASE, kCallA), c.released ? 1u : 0u);
        EXPECT_EQ(blank.TarServiceB->ConnTime, c.released ? Now() : 0.0);
        blank.TarServiceB.reset();
    }
}

// The connection data the host gives for a call (0x20025) travels with the
// close of its party's charge, each value at its offset of CloseService.
TEST_F(OrderCallsTest, ConnectionDataOfACallReachesTheCloseOfItsPartysCharge) {
    const TDateTime connTime = EncodeDateTime(2017, 6, 2, 10, 14, 0);
    host.On(VX_REQ_GET_CALL_CONNECTION_DATA, [&](vx_handle_t call, RecordView* rec, int32_t*) {
        const int32_t mark = call == kCallA ? 0x0A00 : 0x0B00;
        rec->SetI32(offsetof(tReqConnectionData, Number2), mark + 1);   // ConnNumber2: not sent
        rec->SetI32(offsetof(tReqConnectionData, Number), mark + 2);  // ConnNumber
        rec->SetI32(offsetof(tReqConnectionData, ValueLow), mark + 3);  // ConnValue, low half
        rec->SetI32(offsetof(tReqConnectionData, ValueHigh), mark + 4);  // ConnValue, high half
        rec->SetDouble(offsetof(tReqConnectionData, Time), connTime + (call == kCallA ? 0 : 1));
        return true;
    });
    for (const bool partyA : {true, false}) {
        SCOPED_TRACE(partyA ? "A" : "B");
        tRMTCall* call = partyA ? AttachA({'A', "4951112233", "", 3, false, 2}) : AttachB();
        Open(partyA);
        blank.CallDataChanged(call);
        tariff.ClearRequests();
        if (partyA)
            blank.FinishTariffA(20, {}, false);
        else
            blank.FinishTariffB(20, {}, false);
        const auto closes = tariff.RequestsOf(tar::kOpCloseService);
        ASSERT_EQ(closes.size(), 1u);
        std::vector<uint8_t> bytes = closes[0].Record;
        RecordView close(bytes.data(), uint32_t(bytes.size()));
        const int32_t mark = partyA ? 0x0A00 : 0x0B00;
        EXPECT_EQ(close.I32(offsetof(tSvcCloseService, ConnValueLow)), mark + 3);
        EXPECT_EQ(close.I32(offsetof(tSvcCloseService, ConnValueHigh)), mark + 4);
        EXPECT_EQ(close.Double(offsetof(tSvcCloseService, ConnTime)), connTime + (partyA ? 0 : 1));
        EXPECT_EQ(close.I32(offsetof(tSvcCloseService, ConnNumber)), mark + 2);
        for (uint32_t at = 0; at < sizeof(tSvcCloseService::Tail); ++at)
            EXPECT_EQ(close.Byte(offsetof(tSvcCloseService, Tail) + at), 0) << at;
    }
}

// --- answering ------------------------------------------------------------------------------

// Party A answering on a number other than the host's number for the order:
// the account is opened for the number dialled.
TEST_F(OrderCallsTest, AnsweredCallAOpensTheAccountOfTheDialledNumberWhenItIsNotTheHosts) {
    std::string hostNumber;
    host.On(VX_REQ_QUERY_NUMBER_A, [&](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetCharArray(offsetof(tReqNumberA, Text), sizeof(tReqNumberA::Text), hostNumber);
        return true;
    });
    auto opened = [&] {
        std::vector<std::string> numbers;
        for (const auto& r : tariff.RequestsOf(tar::kOpOpenSession))
            numbers.emplace_back(reinterpret_cast<const char*>(r.Record.data() + offsetof(tSvcOpenSession, Number)));
        return numbers;
    };
    blank.LocPhones = "4957654321,4951112233";  // the first is dialled
    tRMTCall* call = AttachA({'A', "4951112233", "", 3, false, 2});
    for (const std::string& number : {std::string("4957654321"), std::string("4950000000"), std::string()}) {
        SCOPED_TRACE(number);
        hostNumber = number;
        tariff.ClearRequests();
        EXPECT_TRUE(blank.CallAnswered(call));
        EXPECT_EQ(opened(), number == "4957654321" ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"4957654321"});
    }
}

TEST_F(OrderCallsTest, AnsweredCallBReplacesALeftOverServiceAndJoinsARunningTalk) {
    AttachA({'A', "4951112233", "", 4, false, 2});
    AttachB({'B', "84952223344", "", 8, false, 2});
    Open(false, /*opened=*/true);  // left from an earlier attempt
    blank.AutoDialB = 1;

    // No talk yet: the pricing time is kept for the talk to come.
    tariff.ClearRequests();
    EXPECT_TRUE(blank.CallAnswered(sw.Object(kCallB)));
    EXPECT_EQ(blank.AutoDialB, 0);
    EXPECT_EQ(LastCloseCode(), 501);
    EXPECT_EQ(Sent(tar::kOpCreateService), 1u);
    EXPECT_EQ(Sent(tar::kOpStartService), 0u);
    EXPECT_EQ(blank.AttachTime, Now());

    // A talk runs: the new service starts waiting and reports at once, and
    // party A's running service is reported too.
    Open(true);
    blank.TalkDuration = 30;
    tariff.ClearRequests();
    EXPECT_TRUE(blank.CallAnswered(sw.Object(kCallB)));
    auto starts = tariff.RequestsOf(tar::kOpStartService);
    ASSERT_EQ(starts.size(), 1u);
    RecordView start(starts[0].Record.data(), uint32_t(starts[0].Record.size()));
    EXPECT_EQ(start.Double(offsetof(tSvcStartService, NowStamp)), -1.0);
    EXPECT_EQ(start.I32(offsetof(tSvcStartService, Channel)), 8);
    EXPECT_EQ(Sent(tar::kOpUpdateService), 2u);
    EXPECT_EQ(blank.TarServiceB->State, tState::Waiting);
    EXPECT_EQ(blank.TarServiceA->State, tState::Waiting);

    // A service the tariff refuses: no.
    tariff.Fail(tar::kOpCreateService, 5);
    EXPECT_FALSE(blank.CallAnswered(sw.Object(kCallB)));
    EXPECT_EQ(blank.TarServiceB, nullptr);
}

// --- releasing a call -------------------------------------------------------------------------

TEST_F(OrderCallsTest, ReleaseCallOnlyForACallThatIsUpOnAChannel) {
    struct Case {
        int32_t channel;
        uint8_t state;
        bool released;
    };
    for (const Case& c : {Case{-1, 2, false}, Case{6, 0, false}, Case{6, 2, true}}) {
        SCOPED_TRACE(testing::Message() << c.channel << "/" << int(c.state));
        tRMTCall* call = AttachB({'B', "1", "", c.channel, false, c.state});
        Open(false);
        blank.TarServiceB->ConnTime = 0;
        host.ClearRequests();
        blank.ReleaseCall(call, blank.TarServiceB.get());
        EXPECT_EQ(CountSent(host, VX_REQ_SEND_CALL_RELEASE, kCallB), c.released ? 1u : 0u);
        EXPECT_EQ(blank.TarServiceB->ConnTime, c.released ? Now() : 0.0);
        blank.TarServiceB.reset();
    }
}

// --- may a party be attached or changed ----------------------------------------------------------

TEST_F(OrderCallsTest, PartiesAreFreeOnlyWhileNothingWasCharged) {
    EXPECT_TRUE(blank.CanAttachParty('B'));
    EXPECT_TRUE(blank.CanAttachParty('A'));
    EXPECT_FALSE(blank.CanAttachParty('C'));
    blank.SummB = 1;
    EXPECT_FALSE(blank.CanAttachParty('B'));
    EXPECT_FALSE(blank.CanUseParty('B'));
    EXPECT_TRUE(blank.CanAttachParty('A'));
    EXPECT_TRUE(blank.CanUseParty('A'));

    // A service that has cost something counts like a sum.
    AttachA();
    Open(true);
    blank.TarServiceA->Cost = 2 * kUnit;
    sw.Detach('A');
    EXPECT_FALSE(blank.CanAttachParty('A'));
    blank.TarServiceA->Cost = 0;
    EXPECT_TRUE(blank.CanAttachParty('A'));
    // The party has a call already.
    AttachA();
    EXPECT_FALSE(blank.CanAttachParty('A'));

    // Once a talk was made neither party may change; other letters may.
    blank.TalkDuration = 1;
    EXPECT_FALSE(blank.CanUseParty('A'));
    EXPECT_TRUE(blank.CanUseParty('C'));
}

TEST_F(OrderCallsTest, ReadyWhenBothServicesAgreeOrPartyACalledIn) {
    AttachA();
    AttachB();
    EXPECT_FALSE(blank.IsReady());  // no services
    Open(false, /*opened=*/true);
    EXPECT_FALSE(blank.IsReady());  // outgoing A without a service
    sw.Call(kCallA).Incoming = true;
    EXPECT_TRUE(blank.IsReady());
    sw.Call(kCallA).Incoming = false;
    Open(true);  // A running, B only opened
    EXPECT_TRUE(blank.IsReady());  // no talk yet
    blank.TalkDuration = 3;
    EXPECT_FALSE(blank.IsReady());
    ASSERT_TRUE(blank.TarServiceB->Start(5, 0, Now(), "n", "", false));
    EXPECT_TRUE(blank.IsReady());
    sw.Detach('B');
    EXPECT_FALSE(blank.IsReady());
}

}  // namespace
}  // namespace vx
