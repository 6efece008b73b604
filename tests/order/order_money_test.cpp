// Money is neither lost nor charged twice, whatever order the host's events
// come in. Each run plays a random but legal life of one order on a scripted
// switch and tariff: calls of both parties attached, answered, going up and
// down, detached and released, the talk set up, started, reported, ended or
// torn down, ticks, limit checks, and the operator's postpone, duplicate,
// archive and annul. The tariff refuses some creates, starts and updates at
// random. At the end the host releases the calls and the order is archived.
//
// Checked in every run: a close is sent only for a service that is open (so
// never twice), nothing is sent for a service after its close, no service is
// left open at the end, and SummA + SummB equal the costs the tariff
// answered to the closes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/call_switch.h"
#include "support/order_host.h"
#include "platform/datetime.h"

namespace vx {
namespace {

using test::CallSwitch;
using test::SwitchCall;

constexpr int64_t kUnit = tar::kMoneyUnit;
constexpr int kRuns = 200;
constexpr int kMaxEvents = 70;

// The tariff's side of the services: which are open, what their closes cost.
class ServiceLedger {
public:
    ServiceLedger(test::FakeTariff& tariff, std::mt19937& random) : random_(random) {
        tariff.On(tar::kOpCreateService, [this](RecordView& rec) {
            using namespace tar::create_service;
            if (Refuse()) return test::FakeTariff::Reply{1, 7};
            const int32_t handle = nextHandle_++;
            open_.insert(handle);
            rec.SetI32(kHandle, handle);
            rec.SetI32(kUpdatePeriod, 10);
            rec.SetI32(kAllowed, 900);
            return test::FakeTariff::Reply{};
        });
        tariff.On(tar::kOpStartService, [this](RecordView& rec) {
            Use(rec.I32(tar::start_service::kHandle), "start");
            if (Refuse()) return test::FakeTariff::Reply{1, 8};
            rec.SetI32(tar::start_service::kAllowed, 900);
            return test::FakeTariff::Reply{};
        });
        tariff.On(tar::kOpUpdateService, [this](RecordView& rec) {
            using namespace tar::update_service;
            Use(rec.I32(kHandle), "update");
            if (Refuse()) return test::FakeTariff::Reply{1, 9};
            rec.SetI32(kAllowed, 900);
            rec.SetI64(kCost, int64_t(rec.I32(kElapsed) + 1) * kUnit / 10);
            return test::FakeTariff::Reply{};
        });
        tariff.On(tar::kOpCloseService, [this](RecordView& rec) {
            using namespace tar::close_service;
            const int32_t handle = rec.I32(kHandle);
            if (open_.erase(handle) == 0) Fault("close of service " + std::to_string(handle) + " that is not open");
            closed_.insert(handle);
            // A cost of its own for every close, so a lost or doubled one shows.
            const int64_t cost = (handle % 13 + 1) * kUnit + rec.I32(kElapsed) * 100;
            Charged += cost;
            rec.SetI64(kCost, cost);
            return test::FakeTariff::Reply{};
        });
        tariff.AnswerMaxDuration(900);
        tariff.AnswerCost(2 * kUnit);
        tariff.AnswerServiceCost(0);
    }

    // From now on the tariff refuses nothing.
    void Reliable() { reliable_ = true; }
    const std::set<int32_t>& Open() const { return open_; }
    const std::vector<std::string>& Faults() const { return faults_; }
    int64_t Charged = 0;

private:
    bool Refuse() { return !reliable_ && std::uniform_int_distribution<int>(0, 9)(random_) == 0; }
    void Use(int32_t handle, const char* what) {
        if (closed_.count(handle) != 0) Fault(std::string(what) + " of service " + std::to_string(handle) + " after its close");
    }
    void Fault(std::string text) { faults_.push_back(std::move(text)); }

    std::mt19937& random_;
    int32_t nextHandle_ = 100;
    std::set<int32_t> open_;
    std::set<int32_t> closed_;
    std::vector<std::string> faults_;
    bool reliable_ = false;
};

class OrderMoneyTest : public test::OrderHostTest {
protected:
    OrderMoneyTest() {
        // The host does what the order asks of it.
        for (int32_t code : {VX_REQ_ARCHIVE_BLANK, VX_REQ_ANNUL_BLANK, VX_REQ_POSTPONE_BLANK})
            host.On(code, [](vx_handle_t, RecordView*, int32_t*) { return true; });
    }

    CallSwitch sw{host};
};

// One run: the order, the calls and the talk as the host sees them.
class OrderLife {
public:
    OrderLife(CallSwitch& sw, test::CallOrder& blank, std::mt19937& random)
        : sw_(sw), blank_(blank), random_(random) {}

    // Plays events until the order is closed or the events run out; the
    // trace names them in order.
    void Play(std::ostringstream& trace) {
        for (int i = 0; i < kMaxEvents && !closed_; ++i) Step(trace);
    }

    // The host lets go of both calls (they go down first).
    void ReleaseCalls(std::ostringstream& trace) {
        for (char party : {'A', 'B'}) {
            if (handles_.count(party) == 0) continue;
            trace << " release" << party;
            Down(party, 16);
            blank_.CallReleased(CallSwitch::Object(handles_[party]), 0);
            sw_.Detach(party);
            handles_.erase(party);
        }
        sw_.HasConnection = false;
    }

    bool Closed() const { return closed_; }
    void NoteClosedBy(bool answer) {
        const int32_t status = blank_.GetStatus();
        closed_ = closed_ || answer || status == kStatusArchived || status == kStatusAnnulled;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    char AnyParty() { return Pick(2) == 0 ? 'A' : 'B'; }
    tRMTCall* CallOf(char party) { return CallSwitch::Object(handles_.at(party)); }
    void Down(char party, int32_t cause) {
        SwitchCall& call = sw_.Call(handles_.at(party));
        call.State = 0;
        call.EndCause = cause;
    }

    void Step(std::ostringstream& trace) {
        // The usual road (attach, answer, connect, start, talk) comes up more
        // often than the rest.
        int event = Pick(25);
        if (event >= 19) event = std::vector<int>{0, 1, 6, 7, 8, 8}[std::size_t(event - 19)];
        const char party = AnyParty();
        const bool has = handles_.count(party) != 0;
        switch (event) {
            case 0:  // a call is attached
                if (has) return;
                trace << " attach" << party;
                {
                    SwitchCall call{party, party == 'A' ? "4951112233" : "84952223344", "4951112233",
                                    Pick(3) == 0 ? -1 : 5 + Pick(3), Pick(2) == 0};
                    handles_[party] = 0x3000 + nextCall_++;
                    blank_.CallAttached(sw_.Attach(handles_[party], call));
                }
                return;
            case 1:  // a call answers
                if (!has) return;
                trace << " answer" << party;
                sw_.Call(handles_[party]).State = 2;
                if (sw_.Call(handles_[party]).Channel == -1) sw_.Call(handles_[party]).Channel = 6;
                blank_.CallAnswered(CallOf(party));
                return;
            case 2:  // a call goes down
                if (!has) return;
                trace << " down" << party;
                Down(party, std::vector<int32_t>{0, 11, 16}[std::size_t(Pick(3))]);
                blank_.CallStateChanged(CallOf(party));
                return;
            case 3:  // a call changes state, still up
                if (!has) return;
                trace << " state" << party;
                blank_.CallStateChanged(CallOf(party));
                blank_.CallDataChanged(CallOf(party));
                return;
            case 4:  // detached
            case 5:  // released
                if (!has) return;
                trace << (event == 4 ? " detach" : " released") << party;
                if (event == 4)
                    blank_.CallDetached(CallOf(party));
                else
                    blank_.CallReleased(CallOf(party), 0);
                sw_.Detach(party);
                handles_.erase(party);
                return;
            case 6:  // the connection is set up
                trace << " talkStarted";
                sw_.HasConnection = true;
                sw_.ConnectionState = 0;
                blank_.TalkStarted();
                return;
            case 7:  // the talk may start, and starts
                if (!sw_.HasConnection) return;
                trace << " startTalk";
                if (blank_.CanStartTalk()) {
                    blank_.StartTalk();
                    sw_.ConnectionState = 1;
                }
                return;
            case 8:  // seconds of talk go by
                trace << " tick";
                if (sw_.ConnectionState == 1) blank_.TalkDuration += 1 + Pick(12);
                blank_.Tick();
                return;
            case 9:
                trace << " progress";
                blank_.TalkProgress(1);
                return;
            case 10:  // the talk ends
                if (!sw_.HasConnection) return;
                trace << " talkEnded";
                blank_.TalkEnded(1 + Pick(2), 0);
                sw_.HasConnection = false;
                sw_.ConnectionState = -1;
                return;
            case 11:  // torn down before the talk
                if (!sw_.HasConnection || sw_.ConnectionState == 1) return;
                trace << " aborted";
                blank_.ResetTalk();
                blank_.TalkAborted();
                sw_.HasConnection = false;
                return;
            case 12:
                trace << " limit";
                blank_.CheckTalkLimit();
                return;
            case 13:
                trace << " postpone";
                blank_.Postpone();
                return;
            case 14:
                trace << " duplicate";
                blank_.Duplicate(static_cast<int32_t>(Pick(3)));
                return;
            case 15:  // the operator closes the order (seldom, so lives run long)
                if (Pick(5) != 0) return;
                trace << " archive";
                NoteClosedBy(blank_.Archive(false));
                return;
            case 16:
                if (Pick(5) != 0) return;
                trace << " annul";
                NoteClosedBy(blank_.Annul(false));
                return;
            case 17:  // the same event twice
            case 18:
                if (!has) return;
                trace << " twice" << party;
                for (int k = 0; k < 2; ++k) {
                    if (event == 17)
                        blank_.CallAnswered(CallOf(party));
                    else
                        blank_.CallStateChanged(CallOf(party));
                }
                return;
        }
    }

    CallSwitch& sw_;
    test::CallOrder& blank_;
    std::mt19937& random_;
    std::map<char, vx_handle_t> handles_;
    int nextCall_ = 0;
    bool closed_ = false;
};

TEST_F(OrderMoneyTest, EveryServiceOpenedIsClosedAndCountedOnceInAnyEventOrder) {
    for (int run = 0; run < kRuns; ++run) {
        const unsigned seed = 20170602u + unsigned(run);
        std::mt19937 random(seed);
        ServiceLedger ledger(tariff, random);
        for (int32_t setting : {104, 105, 108, 109}) settings.Numbers[setting] = int32_t(random() % 2);
        sw.HasConnection = false;
        sw.ConnectionState = -1;
        host.ClearRequests();
        tariff.ClearRequests();

        std::ostringstream trace;
        {
            test::CallOrder blank{0x700, 0, 1, 0};
            blank.TarSession->AccountState = 2;
            blank.LocPhones = "4951112233";
            blank.DestPhones = "2223344";
            OrderLife life(sw, blank, random);
            life.Play(trace);

            // The end of the order: the calls go, the order is archived with
            // a tariff that refuses nothing.
            ledger.Reliable();
            life.ReleaseCalls(trace);
            if (!life.Closed()) {
                trace << " archive";
                blank.Archive(false);
            }

            SCOPED_TRACE(testing::Message() << "seed " << seed << ":" << trace.str());
            EXPECT_TRUE(ledger.Faults().empty()) << ledger.Faults().front();
            EXPECT_TRUE(ledger.Open().empty()) << ledger.Open().size() << " service(s) left open";
            EXPECT_EQ(blank.TarServiceA, nullptr);
            EXPECT_EQ(blank.TarServiceB, nullptr);
            EXPECT_EQ(blank.SummA + blank.SummB, ledger.Charged);
            if (HasFailure()) return;
        }
        tariff.ClearRequests();
    }
}

}  // namespace
}  // namespace vx
