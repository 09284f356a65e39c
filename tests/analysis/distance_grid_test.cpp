/*
 * Tests hvector's distance grid and the find_place and edge_correction helpers, with each helper
 * checked against the reference version on the same cases. gridFor builds every grid from records
 * of one event each, so only the record length, the step and the integer flag shape the results.
 */
#include "analysis/distance_grid.h"
#include "reference/event_tables.h"
#include "reference/k_function.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using analysis::AnalysisState;
using analysis::KOptions;

// Makes Gn + 1 records of one event at 1.0, which is two records by default.
AnalysisState gridFor(std::int32_t alen, double step, bool integerData, std::int32_t Gn = 1) {
    AnalysisState state = reference::StateWith(reference::Records(Gn + 1, {1.0}), alen);
    analysis::hvector(state, KOptions{step, integerData, analysis::kBidirectional});
    return state;
}

// Copies h(1) to h(nh) and skips index 0.
std::vector<double> limits(const AnalysisState& state) {
    return {state.h.data() + 1, state.h.data() + 1 + state.nh};
}

// Half of 11 is 5.5, so step 1 stops at the limit 5 and Dmax is 5. The integer grid also adds a
// first limit of 0.
TEST(Hvector, BuildsTheRealAndTheIntegerGrid) {
    const struct {
        std::int32_t alen;
        double step;
        bool integerData;
        std::vector<double> h;
    } cases[] = {
        {11, 1, false, {1, 2, 3, 4, 5}},
        {11, 1, true, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        const AnalysisState state = gridFor(c.alen, c.step, c.integerData);
        EXPECT_EQ(limits(state), c.h) << c.alen << " " << c.step;
        EXPECT_EQ(state.Dmax, 5.0);
    }
}

TEST(Hvector, StepTwoOverOneHundredMakesTwentyFiveClasses) {
    const AnalysisState state = gridFor(100, 2, false);
    ASSERT_EQ(state.nh, 25);
    EXPECT_EQ(state.Dmax, 50.0);
    for (std::int32_t t = 1; t <= 25; ++t)
        EXPECT_EQ(state.h(t), 2.0 * t);
}

TEST(Hvector, AStepThatDoesNotDivideHalfTheLengthStopsAtTheLastWholeStep) {
    // 5 / 0.3 is about 16.7, so 16 whole steps fit and Dmax is 0.3 * 16.
    const AnalysisState state = gridFor(10, 0.3, false);
    ASSERT_EQ(state.nh, 16);
    EXPECT_EQ(state.Dmax, 0.3 * 16);
    EXPECT_EQ(state.h(16), state.Dmax); // the same product, so the same Double
    EXPECT_EQ(state.h(1), 0.3);
}

// Gn = 3 means four records. Both khat and Ka's second bound follow nh, which is 5 on the real
// grid and 6 on the integer grid.
TEST(Hvector, SizesKhatAndKaToTheGrid) {
    const AnalysisState real = gridFor(11, 1, false, 3);
    EXPECT_EQ(real.khat.Ubound(), 5);
    EXPECT_EQ(real.Ka.Ubound1(), 3);
    EXPECT_EQ(real.Ka.Ubound2(), 5);
    const AnalysisState integer = gridFor(11, 1, true, 3);
    EXPECT_EQ(integer.khat.Ubound(), 6);
    EXPECT_EQ(integer.Ka.Ubound2(), 6);
    EXPECT_EQ(integer.Dmax, integer.h(integer.nh));
}

// Class t includes its upper limit h(t). So distance 1 is class 1 on the real grid but class 2 on
// the integer grid, whose first limit is 0.
TEST(FindPlace, ALimitBelongsToItsOwnClass) {
    const AnalysisState real = gridFor(11, 1, false);
    const AnalysisState integer = gridFor(11, 1, true);
    const struct {
        const AnalysisState* grid;
        double d;
        std::int32_t t;
    } cases[] = {{&real, 1, 1},    {&real, 1.5, 2},    {&real, 0, 1},    {&real, 5, 5},
                 {&integer, 0, 1}, {&integer, 0.5, 2}, {&integer, 1, 2}, {&integer, 5, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(analysis::find_place(*c.grid, c.d), c.t) << c.d;
        EXPECT_EQ(reference::find_place(*c.grid, c.d), c.t) << c.d;
    }
}

// Each case expects weight 2 exactly when d exceeds the distance to the nearer end, min(x, 100 −
// x), and weight 1 otherwise. For example, x = 90 gives 10, so d = 15 doubles. x = −5 or x = 105
// gives −5, so even d = 0 doubles.
TEST(EdgeCorrection, OnlyTheNearerEndCounts) {
    AnalysisState state;
    state.alen = 100;
    const struct {
        double x, d, weight;
    } cases[] = {{10, 5, 1.0},  {10, 10, 1.0}, {10, 10.5, 2.0}, {90, 15, 2.0},
                 {50, 60, 2.0}, {50, 50, 1.0}, {-5, 0, 2.0},    {105, 1, 2.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(analysis::edge_correction(state, c.x, c.d), c.weight) << c.x << " " << c.d;
        EXPECT_EQ(reference::edge_correction(state, c.x, c.d), c.weight) << c.x << " " << c.d;
    }
}

} // namespace
