// The random operator of the ticket window (tests/support/random_operator.h)
// with every choice steered by the fuzzer (fuzz/steer.h): which key, text,
// click, menu item or dialog answer, which host event, which request the
// host refuses. Every input plays one whole order, however short the input:
// its bytes choose the beginning, a generator seeded with them the rest. A
// fault the operator's checks find (a dialog left open, a saved text that
// does not load back, money lost or charged twice) aborts the run; crashes,
// leaks and hangs are the sanitizers' and libFuzzer's.
//
// VX_FUZZ_STATS=1 prints at the end what the runs played: orders, operator
// events (and how many could not be played), dialogs, host events, and the
// choices taken from the inputs and from the generator.
#include <cstdio>
#include <cstdlib>

#include "steer.h"
#include "support/random_operator.h"

namespace {

// Events of one input: one order, begun, played (it may end archived or
// annulled early) and finished (its calls let go, archived, its money
// checked). Short enough for thousands of orders in a few minutes' run;
// longer orders come from orders that end early and from the unit test.
constexpr int kEventsPerInput = 40;

struct tTotals {
    long runs = 0, orders = 0, operatorEvents = 0, unplayable = 0, dialogs = 0, hostEvents = 0;
    long fromInput = 0, fromGenerator = 0;
    ~tTotals() {
        if (std::getenv("VX_FUZZ_STATS") == nullptr || runs == 0) return;
        std::fprintf(stderr,
                     "window operator: %ld runs, %ld orders, %ld operator events (%ld not playable), %ld dialogs, "
                     "%ld host events; choices: %ld from the inputs, %ld from the generator\n",
                     runs, orders, operatorEvents, unplayable, dialogs, hostEvents, fromInput, fromGenerator);
    }
};
tTotals g_totals;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::fuzz::tSteer in(data, size);
    vx::test::RandomOperator bench;
    const auto faults = bench.Play([&in](int n) { return in.ConsumeIntegralInRange<int>(0, n - 1); }, kEventsPerInput);
    if (!faults.empty()) {
        std::fprintf(stderr, "random operator: %s\n", faults.front().c_str());
        std::abort();
    }
    const auto& n = bench.Played();
    ++g_totals.runs;
    g_totals.orders += n.Orders;
    g_totals.operatorEvents += n.OperatorEvents;
    g_totals.unplayable += n.Unplayable;
    g_totals.dialogs += n.Dialogs;
    g_totals.hostEvents += n.HostEvents;
    g_totals.fromInput += long(in.FromInput());
    g_totals.fromGenerator += long(in.FromGenerator());
    return 0;
}
