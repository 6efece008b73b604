// The talk of an order on a scripted switch and tariff: the periodic
// reports of the tick, the switch to a newly typed phone with its forced
// dial (and the log line), the start of the talk and its failure, and the
// end of a talk that used up the maximal duration.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/object_manager.h"
#include "support/call_switch.h"
#include "support/order_host.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "platform/datetime.h"
#include "platform/process.h"
#include "platform_os/temp_dir.h"

namespace vx {
namespace {

using test::CallSwitch;
using test::CountSent;
using test::LastValue;
using test::SwitchCall;
using tState = tBlankTarService::tState;

// Money in these tests is counted in the tariff's money unit. The scripted 3 * kUnit update and 5
// * kUnit close come out as 3.00 and 5.00 in the log lines checked at the end.
constexpr int64_t kUnit = tar::kMoneyUnit;
// The two calls get different handles, so the host's requests can be counted per call with
// CountSent and LastValue.
constexpr vx_handle_t kCallA = 0x2A00;
constexpr vx_handle_t kCallB = 0x2B00;

// The log goes to a folder of its own, set before the plug-in starts.
struct LogFolder {
    // Members are destroyed in reverse order, so the temporary folder outlives the two scoped
    // paths that point into it.
    test::TempDir folder;
    ScopedHostProgramPath hostProgram{folder / "Host.exe"};
    ScopedPluginModulePath plugin{folder / "Vexorin.dll"};
};

// LogFolder is listed before OrderHostTest, and base classes are built in the order listed. So the
// paths into the temporary folder are in place before the host test sets up the plug-in.
class OrderTalkTest : public LogFolder, public test::OrderHostTest {
protected:
    OrderTalkTest() : OrderHostTest(test::OrderTestTime(), &test::CallOrder::KindClass()) {
        // The second argument is the update period the tick works by (the tick test overrides it
        // per case). The third is the 600 seconds a service allows, which the max-duration answer
        // repeats, so a talk of 601 seconds is too long.
        tariff.AnswerCreate(7, 10, 600);
        tariff.AnswerStart(600);
        tariff.AnswerUpdate(600, 3 * kUnit);
        tariff.AnswerClose(5 * kUnit);
        tariff.AnswerMaxDuration(600);
        // State 2 is the account state these tests give to an open account.
        blank.TarSession->AccountState = 2;
        blank.DestPhones = "2223344";  // something to price
    }

    // The party letter is forced, so a default-built call, or one whose braces name the other
    // party, still lands on side A under kCallA.
    tRMTCall* AttachA(SwitchCall call = {}) {
        call.Party = 'A';
        return sw.Attach(kCallA, call);
    }
    // Same for side B, under its own handle kCallB.
    tRMTCall* AttachB(SwitchCall call = {}) {
        call.Party = 'B';
        return sw.Attach(kCallB, call);
    }
    // Both parties up with running services.
    void RunningTalk(bool incomingA = false) { RunningTalkOf(blank, incomingA); }
    // The calls get channels 4 and 8, and the services are started with the same channels. An
    // ASSERT failing here returns from this helper only, not from the calling test.
    void RunningTalkOf(test::CallOrder& order, bool incomingA = false) {
        AttachA({'A', "4951112233", "", 4, incomingA, 2});
        AttachB({'B', "84952223344", "", 8, false, 2});
        ASSERT_TRUE(order.StartTariffA());
        ASSERT_TRUE(order.StartTariffB());
        ASSERT_TRUE(order.TarServiceA->Start(4, 0, Now(), "a", "", false));
        ASSERT_TRUE(order.TarServiceB->Start(8, 0, Now(), "b", "", false));
    }
    // Counts requests of the given operation since the tariff's requests were last cleared, so
    // callers clear first when they want only one step's requests.
    std::size_t Sent(int32_t op) const { return tariff.RequestsOf(op).size(); }
    // Every log file the plug-in wrote, run together.
    std::string LogText() const {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            if (entry.is_regular_file() && entry.path().extension() == ".log") text += test::ReadAll(entry.path());
        return text;
    }

    // Declared after the bases, so the host it wraps already exists when it is built.
    CallSwitch sw{host};
    // The fixture's shared order; tests that loop build their own orders with a different first
    // argument.
    test::CallOrder blank{0x700, 0, 1, 0};
};

// --- the tick ---------------------------------------------------------------------------------

TEST_F(OrderTalkTest, TickReportsAtTheFirstSecondOfEveryUpdatePeriod) {
    struct Case {
        char party;
        int32_t period;
        std::vector<int32_t> seconds;
    };
    // A report falls on the first second of each period. With period 10 that is seconds 1, 11 and
    // 21 of 0..26; with period 6 it is 1, 7, 13, 19 and 25. Party B with period 5 is expected to
    // send no report at all in these 27 seconds.
    const Case cases[] = {
        {'B', 10, {1, 11, 21}},
        {'B', 5, {}},
        {'A', 10, {1, 11, 21}},
        {'A', 6, {1, 7, 13, 19, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.party << " every " << c.period);
        test::CallOrder order{0x701, 0, 1, 0};
        const bool partyA = c.party == 'A';
        // Rescripted per case, so the service opened below takes this case's period.
        tariff.AnswerCreate(7, c.period, 600);
        partyA ? AttachA({'A', "1", "", 4, false, 2}) : AttachB({'B', "2", "", 8, false, 2});
        ASSERT_TRUE(partyA ? order.StartTariffA() : order.StartTariffB());
        auto& service = partyA ? order.TarServiceA : order.TarServiceB;
        ASSERT_TRUE(service->Start(4, 0, Now(), "n", "", false));
        // The tariff requests are cleared before each tick, so a nonzero count means that very
        // second reported.
        std::vector<int32_t> updated;
        for (int32_t second = 0; second <= 26; ++second) {
            order.TalkDuration = second;
            tariff.ClearRequests();
            order.Tick();
            if (Sent(tar::kOpUpdateService) > 0) updated.push_back(second);
        }
        EXPECT_EQ(updated, c.seconds);
        // Detached so the next case starts with no call on this side.
        sw.Detach(c.party);
    }
}

// --- a newly typed phone and the forced dial ------------------------------------------------------

TEST_F(OrderTalkTest, NewPhoneInTheDialListSwitchesThePartyAndTheTickForcesItsDial) {
    for (char party : {'B', 'A'}) {
        SCOPED_TRACE(party);
        test::CallOrder order{0x702, 0, 1, 0};
        const vx_handle_t handle = party == 'B' ? kCallB : kCallA;
        sw.Attach(handle, {party, "1", "", 8, false, 2});
        // The second list adds 222 to the known 111, and that newly typed phone is what the check
        // below switches the party to.
        if (party == 'B') {
            order.SetDestPhones("111");
            order.SetDestPhones("111,222");
        } else {
            order.SetLocPhones("111");
            order.SetLocPhones("111,222");
        }
        host.ClearRequests();
        // For a talk not yet made, the check still answers true. It drops the party's call, sets
        // value 18 to 0, and sends a dial address captioned 222. It also empties the new phones
        // and arms the automatic dial.
        EXPECT_TRUE(order.CheckTalkLimit());
        EXPECT_EQ(CountSent(host, VX_REQ_DROP_CALL, handle), 1u);
        EXPECT_EQ(LastValue(host, VX_REQ_SET_CALL_VALUE_18, handle), 0);
        auto sent = host.RequestsWithCode(VX_REQ_SET_CALL_DIAL_ADDRESS);
        ASSERT_EQ(sent.size(), 1u);
        // The dial address is read from byte 10 of the sent record onward.
        EXPECT_EQ(tDialAddress::FromBytes(std::span(sent[0].Record).subspan(10)).Caption(), "222");
        EXPECT_TRUE((party == 'B' ? order.NewDestPhones : order.NewLocPhones).empty());
        const uint8_t& autoDial = party == 'B' ? order.AutoDialB : order.AutoDialA;
        EXPECT_EQ(autoDial, 1);

        // While the call has a channel, nothing is forced.
        const std::string line = std::string("Forced AutoDial ") + party;
        order.Tick();
        EXPECT_EQ(autoDial, 1);
        EXPECT_EQ(LogText().find(line), std::string::npos);
        // A channel of -1 is a call without a channel. Only then does the tick clear the automatic
        // dial, send dial mode 0 and log the line, ended by CR LF.
        sw.Call(handle).Channel = -1;
        order.Tick();
        EXPECT_EQ(autoDial, 0);
        EXPECT_EQ(LastValue(host, VX_REQ_SET_CALL_DIAL_MODE, handle), 0);
        EXPECT_NE(LogText().find(line + "\r\n"), std::string::npos);
        sw.Detach(party);
    }
}

TEST_F(OrderTalkTest, NoSwitchOnceTheTalkWasMadeOrForAPhoneNotInTheList) {
    AttachB({'B', "1", "", 8, false, 2});
    blank.SetDestPhones("111");
    blank.SetDestPhones("111,222");
    // A talk of 4 seconds was already made, so the new phone stays pending and the call is not
    // dropped.
    blank.TalkDuration = 4;
    host.ClearRequests();
    EXPECT_TRUE(blank.CheckTalkLimit());
    EXPECT_EQ(CountSent(host, VX_REQ_DROP_CALL, kCallB), 0u);
    EXPECT_EQ(blank.NewDestPhones, "222");

    blank.TalkDuration = 0;
    // 999 is not among 111 and 222, so even with no talk there is nothing to switch to, and the
    // automatic dial stays off.
    blank.NewDestPhones = "999";
    EXPECT_TRUE(blank.CheckTalkLimit());
    EXPECT_EQ(CountSent(host, VX_REQ_DROP_CALL, kCallB), 0u);
    EXPECT_EQ(blank.AutoDialB, 0);
}

// --- the connection set up, the talk started ----------------------------------------------------

TEST_F(OrderTalkTest, TalkStartedGivesCallsDownTheirValueAndOpensServicesForCallsUp) {
    // Entries 102 and 103 are the values given to calls that are down when the talk starts: 41 for
    // A and 42 for B, as the two rounds below show.
    settings.Numbers[102] = 41;
    settings.Numbers[103] = 42;
    // The sixth brace value is the call's state, 0 for A and 2 for B here; the state set to 2
    // further down is what the test's comment calls up.
    AttachA({'A', "1", "", 4, false, 0, 0, /*Value13=*/0});
    AttachB({'B', "2", "", 8, false, 2, 0, /*Value13=*/-1});
    // First round: A is down, so it gets 41 as value 14 and one dial mode request but no service.
    // B is up, so its service is opened. AttachTime becomes the current time.
    blank.TalkStarted();
    EXPECT_EQ(LastValue(host, VX_REQ_SET_CALL_VALUE_14, kCallA), 41);
    EXPECT_EQ(CountSent(host, VX_REQ_SET_CALL_VALUE_14, kCallB), 0u);
    EXPECT_EQ(blank.TarServiceA, nullptr);
    ASSERT_NE(blank.TarServiceB, nullptr);
    EXPECT_EQ(blank.AttachTime, Now());
    EXPECT_EQ(CountSent(host, VX_REQ_SET_CALL_DIAL_MODE, kCallA), 1u);
    EXPECT_EQ(CountSent(host, VX_REQ_SET_CALL_DIAL_MODE, kCallB), 0u);

    // Call A up and outgoing gets its service; call B down gets its value.
    sw.Call(kCallA).State = 2;
    sw.Call(kCallB).State = 0;
    // Second round with the states swapped: A gets its service and -1 as value 14, while B gets
    // 42.
    blank.TalkStarted();
    EXPECT_EQ(LastValue(host, VX_REQ_SET_CALL_VALUE_14, kCallA), -1);
    EXPECT_EQ(LastValue(host, VX_REQ_SET_CALL_VALUE_14, kCallB), 42);
    EXPECT_NE(blank.TarServiceA, nullptr);
}

TEST_F(OrderTalkTest, StartTalkStartsBothServicesOrReleasesTheConnection) {
    for (bool startFails : {false, true}) {
        SCOPED_TRACE(startFails ? "start refused" : "started");
        test::CallOrder order{0x703, 0, 1, 0};
        order.DestPhones = "2223344";
        sw.HasConnection = true;
        AttachA({'A', "4951112233", "", 4, false, 2});
        AttachB({'B', "84952223344", "", 8, false, 2});
        // CanStartTalk opens both services, as the two asserts after it require; StartTalk then
        // starts them.
        ASSERT_TRUE(order.CanStartTalk());
        ASSERT_NE(order.TarServiceA, nullptr);
        ASSERT_NE(order.TarServiceB, nullptr);
        // B's start is refused with code 9. The connection is released, the talk and tariff start
        // times stay 0, and both services stay Opened. CloseCodeA is 0 only in this round, while
        // B's is 9 in both.
        if (startFails) tariff.Fail(tar::kOpStartService, 9);
        host.ClearRequests();
        order.StartTalk();
        EXPECT_EQ(host.RequestsWithCode(VX_REQ_RELEASE_CONNECTION).size(), startFails ? 1u : 0u);
        EXPECT_EQ(order.TalkBegin, startFails ? 0.0 : Now());
        EXPECT_EQ(order.TariffStartTime, startFails ? 0.0 : Now());
        EXPECT_EQ(order.TarServiceB->State, startFails ? tState::Opened : tState::Running);
        EXPECT_EQ(order.TarServiceA->State, startFails ? tState::Opened : tState::Running);
        EXPECT_EQ(order.CloseCodeB, 9);
        EXPECT_EQ(order.CloseCodeA, startFails ? 0 : 9);
        // Scripts a successful start again after the failing round.
        tariff.AnswerStart(600);
    }
}

TEST_F(OrderTalkTest, CanStartTalkNeedsBothCallsAndEnoughDuration) {
    AttachB({'B', "84952223344", "", 8, false, 2});
    EXPECT_FALSE(blank.CanStartTalk());  // no call A
    AttachA({'A', "4951112233", "", 4, true, 2});
    EXPECT_TRUE(blank.CanStartTalk());
    EXPECT_EQ(blank.TarServiceA, nullptr);  // an incoming call A is not charged
    // 601 is one second more than the 600 seconds the scripted maximal duration allows.
    blank.TalkDuration = 601;
    EXPECT_FALSE(blank.CanStartTalk());
}

TEST_F(OrderTalkTest, FailedProgressReportOfPartyBReleasesTheConnection) {
    sw.HasConnection = true;
    RunningTalk();
    blank.TalkDuration = 20;
    // Progress 0 reports nothing. Progress 1 reports for both running services, which makes two
    // updates.
    blank.TalkProgress(0);
    EXPECT_EQ(Sent(tar::kOpUpdateService), 0u);
    blank.TalkProgress(1);
    EXPECT_EQ(Sent(tar::kOpUpdateService), 2u);
    EXPECT_TRUE(host.RequestsWithCode(VX_REQ_RELEASE_CONNECTION).empty());
    // Every further update now fails with code 4, and the next progress releases the connection.
    tariff.Fail(tar::kOpUpdateService, 4);
    blank.TalkProgress(1);
    EXPECT_EQ(host.RequestsWithCode(VX_REQ_RELEASE_CONNECTION).size(), 1u);
}

// --- the end of the talk ------------------------------------------------------------------------------

TEST_F(OrderTalkTest, TalkThatUsedUpTheMaximalDurationEndsAsKind3) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t duration;
        bool incomingB;
        int32_t valueA;  // SetCallValue1C of call A; -1 none
        int32_t valueB;
        bool dropB;
    };
    // The running service of B allows 600 seconds (A called in: not priced).
    const Case cases[] = {
        {"normal end at the limit", 1, 600, false, 9, -1, true},
        {"normal end before it", 1, 599, false, 4, 4, false},
        {"at the limit, B called in", 1, 600, true, 9, -1, false},
        {"other kind", 2, 600, false, -1, -1, false},
    };
    // At the limit of 600 with B outgoing, A gets 9 as value 1C and B is dropped. One second
    // short, both calls get 4. With B called in, A still gets 9 but B stays. A talk of kind 2 sets
    // neither value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CallOrder order{0x704, 0, 1, 0};
        // A is called in, so only B's service is opened and then started with channel 8.
        AttachA({'A', "1", "", 4, true, 2});
        AttachB({'B', "2", "", 8, c.incomingB, 2});
        ASSERT_TRUE(order.StartTariffB());
        ASSERT_TRUE(order.TarServiceB->Start(8, 0, Now(), "b", "", false));
        order.TalkDuration = c.duration;
        // Both request logs are cleared so the counts below cover TalkEnded alone.
        host.ClearRequests();
        tariff.ClearRequests();
        order.TalkEnded(c.kind, 0);
        EXPECT_EQ(order.TalkEnd, Now());
        EXPECT_EQ(LastValue(host, VX_REQ_SET_CALL_VALUE_1C, kCallA).value_or(-1), c.valueA);
        EXPECT_EQ(LastValue(host, VX_REQ_SET_CALL_VALUE_1C, kCallB).value_or(-1), c.valueB);
        EXPECT_EQ(CountSent(host, VX_REQ_DROP_CALL, kCallB), c.dropB ? 1u : 0u);
        // The last report is forced except after a talk of kind 2.
        EXPECT_EQ(Sent(tar::kOpUpdateService), c.kind == 2 ? 0u : 1u);
        EXPECT_EQ(order.CloseCodeB, 8);
    }
}

// A blank freed with charges still running closes them (none may stay open
// at the tariff service); the host took the order's text before, so each
// close is logged with the blank, the party and the cost. At shutdown the
// host is gone before the blanks are freed: the line says the close failed.
TEST_F(OrderTalkTest, BlankFreedWithRunningChargesClosesAndLogsEach) {
    // Returns 0 when the object found for the handle is not a CallOrder, which the ASSERT_NE on
    // each use catches.
    auto running = [&](vx_handle_t hostHandle) {
        const vx_handle_t handle = test::CreateBlank(hostHandle);
        auto* order = dynamic_cast<test::CallOrder*>(ObjectManager()->FindObject(handle));
        if (order == nullptr) return vx_handle_t{0};
        order->TarSession->AccountState = 2;
        RunningTalkOf(*order);
        order->RefreshTariffs();  // both have reported 3.00 so far
        return handle;
    };
    // The log line's prefix, in the code page the plug-in writes, with the blank's host handle and
    // the party letter to fill in. What follows it differs between a close that reached the tariff
    // and one that did not.
    const std::string line("Бланк %d освобожден с открытым списанием стороны %s: "_cp);
    const auto lineOf = [&](int hostHandle, char party) {
        return Format(line, {int64_t(hostHandle), std::string(1, party)});
    };

    // Released by the host (object message 1): closed, the closes' cost logged.
    const vx_handle_t released = running(0x711);
    ASSERT_NE(released, 0u);
    tariff.ClearRequests();
    // Releasing the object closes both running services, which makes two close requests. Each line
    // ends with the 5.00 that the scripted close answered.
    EXPECT_TRUE(test::Send(released, VX_MSG_RELEASE_OBJECT, nullptr).Result);
    EXPECT_EQ(Sent(tar::kOpCloseService), 2u);
    for (char party : {'A', 'B'})
        EXPECT_NE(LogText().find(lineOf(0x711, party) +
                                 std::string("списание закрыто, стоимость 5.00 не вошла в сохраненный текст\r\n"_cp)),
                  std::string::npos)
            << party;

    // Still registered at PT_Finalize: the close cannot reach the host.
    ASSERT_NE(running(0x712), 0u);
    tariff.ClearRequests();
    // At finalization no close request is sent, and the line carries 3.00, the last cost both
    // services reported at the refresh.
    session.Finalize();
    EXPECT_EQ(Sent(tar::kOpCloseService), 0u);
    for (char party : {'A', 'B'})
        EXPECT_NE(LogText().find(lineOf(0x712, party) +
                                 std::string("закрыть списание не удалось, последняя стоимость 3.00 не вошла в "
                                             "сохраненный текст\r\n"_cp)),
                  std::string::npos)
            << party;
}

TEST_F(OrderTalkTest, TalkAbortedViewsTheAccountAgainOnlyForAnOpenOrderWithoutCost) {
    struct Case {
        int32_t status;
        bool authorized;
    };
    // Only an order in service is authorized again (with false) and has its AttachTime reset to 0;
    // archived, postponed and annulled orders keep 5. The number cache is emptied in every case.
    for (const Case& c : {Case{kStatusInService, true}, Case{kStatusArchived, false},
                          Case{kStatusPostponed, false}, Case{kStatusAnnulled, false}}) {
        SCOPED_TRACE(c.status);
        test::CallOrder order{0x705, 0, 1, 0};
        order.TarSession->AccountState = 2;
        order.Status = c.status;
        // AttachTime 5 is a marker for seeing whether it is reset to 0.
        order.AttachTime = 5;
        order.NumberCache->SetValue("1", "2");
        order.TalkAborted();
        EXPECT_TRUE(order.NumberCache->Empty());
        EXPECT_EQ(order.Authorized, c.authorized ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(order.AttachTime, c.authorized ? 0.0 : 5.0);
    }
    // Something charged: the account is left as it is.
    blank.Status = kStatusInService;
    // One unit is already charged to B, so no authorization follows, even for an order in service.
    blank.SummB = kUnit;
    blank.TalkAborted();
    EXPECT_TRUE(blank.Authorized.empty());
}

}  // namespace
}  // namespace vx
