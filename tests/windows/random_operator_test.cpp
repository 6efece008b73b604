// The random operator at the ticket window: seeded runs of random keys,
// texts, clicks, menu choices and dialog answers among the host's events of
// the order, the host refusing about one request in ten (see
// support/random_operator.h for what is checked after every event and at
// the end of every order). fuzz/window_operator_fuzz.cpp plays the same
// operator for longer.
#include <gtest/gtest.h>

#include <random>

#include "support/random_operator.h"

namespace vx {
namespace {

constexpr unsigned kSeeds[] = {20170602u, 20170603u, 20170604u, 20170605u, 20170606u};
constexpr int kEventsPerSeed = 2000;

TEST(RandomOperator, TheWindowAndTheMoneySurviveAnyOperatorAmongAnyHostEvents) {
    int events = 0;
    for (unsigned seed : kSeeds) {
        std::mt19937 random(seed);
        test::RandomOperator bench;
        const auto faults = bench.Play(test::ChooserOf(random), kEventsPerSeed);
        ASSERT_TRUE(faults.empty()) << "seed " << seed << ": " << faults.front();
        const auto& n = bench.Played();
        events += n.OperatorEvents + n.HostEvents;
        // The operator reached the window: most events were played, dialogs
        // opened and orders came and went.
        EXPECT_LT(n.Unplayable * 2, n.OperatorEvents) << "seed " << seed;
        EXPECT_GT(n.Dialogs, 20) << "seed " << seed;
        EXPECT_GT(n.Orders, 2) << "seed " << seed;
    }
    EXPECT_GE(events, 10000);
}

}  // namespace
}  // namespace vx
