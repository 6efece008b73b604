// The fastest of the repetitions, reported beside their mean and median
// (--benchmark_repetitions): on a machine shared with other work, the
// fastest run shows the code's own cost best.
#pragma once

#include <algorithm>
#include <vector>

namespace vx_bench {

inline double Fastest(const std::vector<double>& runs) {
    return runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end());
}

}  // namespace vx_bench
