// The random operator: keys, typed texts, clicks, menu choices and dialog
// answers played into the ticket window while the host's events of the
// order (calls attached, answered, going down, the talk, ticks, hang-ups)
// arrive in a random but legal order, and the fake host and its tariff
// refuse about one request in ten. Choices come from a Chooser: a seeded
// generator in the tests, the fuzzer's bytes in the fuzz target.
//
// Orders follow one another in the same window: an order ends when it is
// archived or annulled, or after kOrderEvents events; then the host lets go
// of its calls and archives it with a tariff that refuses nothing.
//
// Checked after every event: the event returned with no dialog left open,
// and the blank's saved text loads into a fresh ticket that saves the same
// text. Checked at the end of every order: a service is closed only while
// open, nothing is sent for it after its close, none is left open, and
// SummA + SummB equal the costs the tariff answered to the closes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/host_objects.h"
#include "platform/datetime.h"
#include "platform/screen.h"
#include "support/call_switch.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/money_events.h"
#include "support/operator.h"
#include "support/order_host.h"
#include "ticket/ticket_mtf.h"

namespace vx {
class TfmTicketMTF;
}

namespace vx::test {

class RandomOperator {
public:
    // Events of one order at most.
    static constexpr int kOrderEvents = 250;

    struct Counts {
        int OperatorEvents = 0;  // queued for the window
        int Unplayable = 0;      // of them, in bursts cut short by one that could not be played
        int Dialogs = 0;         // modal dialogs opened
        int HostEvents = 0;
        int Orders = 0;
    };

    // The fake host, its tariff and settings, the plug-in with its ticket
    // window, a 1024x768 screen and the fixed clock of the order tests.
    RandomOperator();
    ~RandomOperator();
    RandomOperator(const RandomOperator&) = delete;
    RandomOperator& operator=(const RandomOperator&) = delete;

    // Plays `events` events (fewer when `more` says stop), order after
    // order. Answers the faults found, each with the order's events so far;
    // it stops at the first order with a fault.
    std::vector<std::string> Play(Chooser pick, int events, const std::function<bool()>& more = {});

    const Counts& Played() const { return counts_; }

private:
    class Ticket;
    void StartOrder();
    // Ends the order (the calls released, archived) and answers its faults.
    std::vector<std::string> FinishOrder();
    void OperatorStep();
    void HostStep();
    // The faults after an event: a dialog left open, a saved text that
    // does not load back.
    void CheckStep(std::vector<std::string>& faults);
    bool Refuse() { return !reliable_ && pick_(10) == 0; }

    ScopedClock clock_;
    FakeHost host_;
    FakeTariff tariff_{host_};
    HostSettings settings_{host_};
    PluginSession plugin_{host_};
    ScopedScreen screen_{1024, 768};
    CallSwitch switch_{host_};
    ScriptedOperator operator_;
    tRMTSession session_;
    TfmTicketMTF* window_ = nullptr;

    Chooser pick_;
    bool reliable_ = false;
    // The party the operator attached the selected call to, for the host to
    // attach (0: none).
    char attachAsked_ = 0;
    std::unique_ptr<ServiceLedger> ledger_;
    std::unique_ptr<Ticket> blank_;
    std::unique_ptr<OrderLife> life_;
    int orderEvents_ = 0;
    std::ostringstream trace_;
    Counts counts_;
};

}  // namespace vx::test
