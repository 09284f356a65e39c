/*
 * Constructs the analysis arrays at their starting bounds and measures the longest loaded record.
 */
#include "analysis/state.h"

#include <algorithm>

namespace analysis {

AnalysisState::AnalysisState()
    : Xsim(5, 5000), h(50), simk(-1, -1), khat(50), n(5), Ka(50, 50), X(5, 5000),
      Name(kNameUpperBound), I_val(100) {}

std::int32_t LongestRecord(const AnalysisState& state) {
    std::int32_t longest = 0;
    for (std::int32_t i = 0; i <= state.Gn; ++i)
        longest = std::max(longest, state.n(i) + 1);
    return longest;
}

} // namespace analysis
