/*
 * Tests the envelope steps: the ranks chosen from a confidence level and a simulation count, a
 * stable per-class sort of simk, and the lower and upper values read at those ranks.
 */
#include "analysis/distance_grid.h"
#include "analysis/envelope.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using analysis::EnvelopeRanksFor;

// At 95%, 200 simulations leave 5 outside on each side, hence ranks 5 and 195. When none fall
// outside, the ranks are expected at 1 and nsim.
TEST(EnvelopeRanks, FromConfidenceAndNumberOfSimulations) {
    const struct {
        double ci;
        std::int32_t nsim, lo, hi;
    } cases[] = {
        {95, 200, 5, 195}, {95, 10, 1, 10},  {100, 37, 1, 37},
        {95, 1, 1, 1},     {150, 20, 1, 20}, {0, 1, 1, 1}, // Round(0.5) breaks the tie upward
        {90, 100, 5, 95},
    };
    for (const auto& c : cases) {
        const auto ranks = EnvelopeRanksFor(c.ci, c.nsim);
        EXPECT_EQ(ranks.lo, c.lo) << c.ci << " " << c.nsim;
        EXPECT_EQ(ranks.hi, c.hi) << c.ci << " " << c.nsim;
    }
}

// Column t − 1 becomes class t of simk, with h(t) = t. The columns must be non-empty and all as
// long as the first.
analysis::AnalysisState stateWithSimulations(const std::vector<std::vector<double>>& columns) {
    analysis::AnalysisState state;
    state.nh = static_cast<std::int32_t>(columns.size());
    const auto nsim = static_cast<std::int32_t>(columns[0].size());
    state.simk.Redim(nsim, state.nh);
    state.h.Redim(state.nh);
    for (std::int32_t t = 1; t <= state.nh; ++t) {
        state.h(t) = t;
        for (std::int32_t s = 1; s <= nsim; ++s)
            state.simk(s, t) = columns[t - 1][s - 1];
    }
    return state;
}

TEST(SortSimulations, EachClassAscendingAndEqualValuesKeepTheirOrder) {
    // 0.0 and −0.0 compare equal, so their sign bits show whether the sort kept their order. The
    // callback must see classes 1 and 2 in turn.
    auto state = stateWithSimulations({{3, 1, 2}, {0.0, -0.0, -1}});
    std::vector<std::int32_t> done;
    analysis::sortsims(state, 3, [&](std::int32_t t) { done.push_back(t); });
    EXPECT_EQ(state.simk(1, 1), 1);
    EXPECT_EQ(state.simk(2, 1), 2);
    EXPECT_EQ(state.simk(3, 1), 3);
    EXPECT_EQ(state.simk(1, 2), -1);
    EXPECT_FALSE(std::signbit(state.simk(2, 2)));
    EXPECT_TRUE(std::signbit(state.simk(3, 2)));
    EXPECT_EQ(done, (std::vector<std::int32_t>{1, 2}));
}

// Each value is the ranked simulation, halved only in the bidirectional model, less the limit t.
// So the bidirectional lower value is 10 / 2 − 1 = 4, and the one-sided one is 10 − 1 = 9.
TEST(EnvelopeValues, HalvedOnlyForTheBidirectionalModel) {
    const auto state = stateWithSimulations({{10, 20}, {30, 40}});
    const analysis::EnvelopeRanks ranks{1, 2};
    const auto bidirectional = analysis::EnvelopeValues(state, ranks, analysis::kBidirectional);
    ASSERT_EQ(bidirectional.size(), 2u);
    EXPECT_EQ(bidirectional[0].lower, 10 / 2.0 - 1);
    EXPECT_EQ(bidirectional[1].upper, 40 / 2.0 - 2);
    for (const std::int32_t model : {analysis::kForward, analysis::kBackward}) {
        const auto oneSided = analysis::EnvelopeValues(state, ranks, model);
        EXPECT_EQ(oneSided[0].lower, 10 - 1);
        EXPECT_EQ(oneSided[1].upper, 40 - 2);
    }
}

} // namespace
