// The money side of an order under random but legal host events, shared by
// the order's money test and the random operator of the windows.
//
// ServiceLedger is the tariff's side of the services: it opens, starts,
// updates and closes them, refuses some creates, starts and updates, and
// notes every close of a service that is not open and every use of a service
// after its close. OrderLife is the host's side: calls of both parties
// attached, answered, going up and down, detached and released, the talk set
// up, started, reported, ended or torn down, ticks, limit checks, and the
// operator's postpone, duplicate, archive and annul.
//
// Both draw their choices from a Chooser, so a seeded generator and a
// fuzzer's bytes drive them alike.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "order/custom_mtf5.h"
#include "support/call_switch.h"
#include "support/fake_tariff.h"

namespace vx::test {

// A choice among n (n >= 1): a number in [0, n).
using Chooser = std::function<int(int n)>;

// Choices from a seeded generator.
inline Chooser ChooserOf(std::mt19937& random) {
    return [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
}

class ServiceLedger {
public:
    ServiceLedger(FakeTariff& tariff, Chooser pick);

    // From now on the tariff refuses nothing.
    void Reliable() { reliable_ = true; }
    const std::set<int32_t>& Open() const { return open_; }
    const std::vector<std::string>& Faults() const { return faults_; }
    // What the closes cost, in money units.
    int64_t Charged = 0;

private:
    bool Refuse() { return !reliable_ && pick_(10) == 0; }
    void Use(int32_t handle, const char* what);
    void Fault(std::string text) { faults_.push_back(std::move(text)); }

    Chooser pick_;
    int32_t nextHandle_ = 100;
    std::set<int32_t> open_;
    std::set<int32_t> closed_;
    std::vector<std::string> faults_;
    bool reliable_ = false;
};

// One order's life as the host sees it: the calls, the connection, the talk.
class OrderLife {
public:
    OrderLife(CallSwitch& sw, tCustomMTF5& blank, Chooser pick) : sw_(sw), blank_(blank), pick_(std::move(pick)) {}

    // Plays up to `maxEvents` events, until the order is closed; the trace
    // names them in order.
    void Play(std::ostream& trace, int maxEvents) {
        for (int i = 0; i < maxEvents && !closed_; ++i) Step(trace);
    }
    // One random event (some choices are no event at all: an answer without
    // a call, a start without a connection).
    void Step(std::ostream& trace);

    // A call of `party` is attached (when the party has none).
    void Attach(char party, std::ostream& trace);
    bool HasCall(char party) const { return handles_.count(party) != 0; }

    // The host lets go of both calls (they go down first).
    void ReleaseCalls(std::ostream& trace);

    bool Closed() const { return closed_; }
    // After an archive or annul (or anything that may have closed the
    // order): closed when `answer` says so or the status does.
    void NoteClosedBy(bool answer);

private:
    int Pick(int n) { return pick_(n); }
    char AnyParty() { return Pick(2) == 0 ? 'A' : 'B'; }
    tRMTCall* CallOf(char party) { return CallSwitch::Object(handles_.at(party)); }
    void Down(char party, int32_t cause);

    CallSwitch& sw_;
    tCustomMTF5& blank_;
    Chooser pick_;
    std::map<char, vx_handle_t> handles_;
    int nextCall_ = 0;
    bool closed_ = false;
};

}  // namespace vx::test
