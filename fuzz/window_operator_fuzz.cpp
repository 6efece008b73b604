// The random operator of the ticket window (tests/support/random_operator.h)
// taking every choice from the fuzzer's bytes: which key, text, click, menu
// item or dialog answer, which host event, which request the host refuses.
// A fault the operator's checks find (a dialog left open, a saved text that
// does not load back, money lost or charged twice) aborts the run; crashes,
// leaks and hangs are the sanitizers' and libFuzzer's.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "support/random_operator.h"

namespace {
// Events of one input at most, so one input stays well inside the timeout.
constexpr int kMaxEvents = 3000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    vx::test::RandomOperator bench;
    const auto faults =
        bench.Play([&in](int n) { return in.ConsumeIntegralInRange<int>(0, n - 1); }, kMaxEvents,
                   [&in] { return in.remaining_bytes() > 0; });
    if (!faults.empty()) {
        std::fprintf(stderr, "random operator: %s\n", faults.front().c_str());
        std::abort();
    }
    return 0;
}
