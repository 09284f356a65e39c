/*
 * Runs the K-function computations end to end on tiny hand-worked record sets. It checks each
 * table row, the per-class values kept in Ka, pairs at or beyond Dmax, and the sentences
 * KRunRefusal gives before a run. Every run goes through runK, which builds the grid with hvector
 * from the same options before choosing the computation for the model.
 */
#include "analysis/k_function.h"
#include "reference/event_tables.h"
#include "reference/k_function.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using analysis::AnalysisState;
using analysis::KOptions;
using analysis::KTable;
using reference::Records;

// The grid is built first. Any model number other than the three named ones, univariate included,
// goes to do_univariate.
KTable runK(AnalysisState& state, const KOptions& options) {
    analysis::hvector(state, options);
    switch (options.model) {
    case analysis::kBidirectional:
        return analysis::do_kr(state);
    case analysis::kForward:
    case analysis::kBackward:
        return analysis::do_foreback(state, options);
    default:
        return analysis::do_univariate(state);
    }
}

// The worked examples, record length 10 and step 1 throughout.
struct WorkedCase {
    const char* name;
    Records records;
    bool integerData;
    std::int32_t model;
    // Holds one expected Khat per table row. An empty Lhat skips the Lhat check.
    std::vector<double> Khat;
    std::vector<double> Lhat;
};

// In the neighbour cases, events 2 and 3 are 1 apart and each is at least 2 from its nearer end,
// so the pair has weight 1 in every class from 1 to 5. Forward counts the pair and backward does
// not. Bidirectional Lhat is Khat / 2 − t, as 10 / 2 − 1 = 4. Forward and backward Lhat is Khat −
// t, as 10 − 1 = 9.
class WorkedExamples : public testing::TestWithParam<WorkedCase> {};

// There must be as many rows as expected Khat values, which is none for univariate, and row r must
// sit at grid limit h(r + 1).
TEST_P(WorkedExamples, GiveTheRowsOfTheTable) {
    const WorkedCase& c = GetParam();
    AnalysisState state = reference::StateWith(c.records, 10);
    const KTable rows = runK(state, KOptions{1.0, c.integerData, c.model});
    ASSERT_EQ(rows.size(), c.Khat.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].t, state.h(std::int32_t(r) + 1)) << "row " << r;
        EXPECT_EQ(rows[r].Khat, c.Khat[r]) << "row " << r;
        if (!c.Lhat.empty()) {
            EXPECT_EQ(rows[r].Lhat, c.Lhat[r]) << "row " << r;
        }
    }
}

// Events 1 and 3 are 2 apart, and event 1 is only 1 from its end, so its weight doubles and Khat
// rises from 10 to 15. That value is first reached at t = 2, which is row 3 on the integer grid.
// With {1, 4} and {3, 4}, each counted pair adds 2.5. Forward holds the distances 0, 2 and 3, the
// 0 coming from the coincident events at 4. Backward holds only the 1 from 3 to the later 4.
INSTANTIATE_TEST_SUITE_P(
    KFunction, WorkedExamples,
    testing::Values(
        WorkedCase{"BidirectionalNeighbours",
                   {{2}, {3}},
                   false,
                   analysis::kBidirectional,
                   {10, 10, 10, 10, 10},
                   {4, 3, 2, 1, 0}},
        WorkedCase{"ForwardNeighbours",
                   {{2}, {3}},
                   false,
                   analysis::kForward,
                   {10, 10, 10, 10, 10},
                   {9, 8, 7, 6, 5}},
        WorkedCase{"BackwardNeighbours",
                   {{2}, {3}},
                   false,
                   analysis::kBackward,
                   {0, 0, 0, 0, 0},
                   {-1, -2, -3, -4, -5}},
        WorkedCase{"EdgeWeightOfTheNearerEnd",
                   {{1}, {3}},
                   false,
                   analysis::kBidirectional,
                   {0, 15, 15, 15, 15},
                   {-1, 5.5, 4.5, 3.5, 2.5}},
        WorkedCase{"EdgeWeightOnTheIntegerGrid",
                   {{1}, {3}},
                   true,
                   analysis::kBidirectional,
                   {0, 0, 15, 15, 15, 15},
                   {0, -1, 5.5, 4.5, 3.5, 2.5}},
        WorkedCase{"ForwardCountsTheCoincidentPair",
                   {{1, 4}, {3, 4}},
                   true,
                   analysis::kForward,
                   {2.5, 2.5, 5, 7.5, 7.5, 7.5},
                   {}},
        WorkedCase{"BackwardLeavesTheCoincidentPair",
                   {{1, 4}, {3, 4}},
                   true,
                   analysis::kBackward,
                   {0, 2.5, 2.5, 2.5, 2.5, 2.5},
                   {}},
        WorkedCase{"UnivariateComputesNothing", {{2}, {3}}, false, analysis::kUnivariate, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The four pairs, at distances 0, 1, 2 and 3, each fall to exactly one direction. So the two
// tables add up by 2.5 per pair, and all four pairs lie within the integer grid's last class,
// index 6.
TEST(KFunction, ForwardAndBackwardShareEveryPairOnce) {
    AnalysisState forward = reference::StateWith({{1, 4}, {3, 4}}, 10);
    AnalysisState backward = forward;
    const KTable f = runK(forward, KOptions{1.0, true, analysis::kForward});
    const KTable b = runK(backward, KOptions{1.0, true, analysis::kBackward});
    const std::vector<double> sums{2.5, 5, 7.5, 10, 10, 10};
    ASSERT_EQ(f.size(), sums.size());
    for (std::size_t r = 0; r < sums.size(); ++r)
        EXPECT_EQ(f[r].Khat + b[r].Khat, sums[r]) << "row " << r;
    // Row 0 of Ka keeps the cumulative counts: 4 pairs in all within Dmax.
    EXPECT_EQ(forward.Ka(0, 6) + backward.Ka(0, 6), 4.0);
}

// Half of 10 is 5, so the pair 5 apart sits exactly at Dmax. It must reach class 5 and not class
// 4.
TEST(KFunction, APairExactlyAtDmaxCountsInTheLastClassOnly) {
    AnalysisState at = reference::StateWith({{0}, {5}}, 10);
    runK(at, KOptions{1.0, false, analysis::kBidirectional});
    EXPECT_EQ(at.khat(4), 0.0);
    // Focal 0: nearer end 0 < 5, weight 2; focal 5: exactly half the length, e = 5, weight 1.
    EXPECT_EQ(at.Ka(0, 5), 20.0);
    EXPECT_EQ(at.Ka(1, 5), 10.0);
    EXPECT_EQ(at.khat(5), 15.0);

    // A pair 5.5 apart lies beyond Dmax 5, so no entry of row 0, from 0 to nh, may hold it.
    AnalysisState beyond = reference::StateWith({{0}, {5.5}}, 10);
    runK(beyond, KOptions{1.0, false, analysis::kForward});
    for (std::int32_t t = 0; t <= beyond.nh; ++t)
        EXPECT_EQ(beyond.Ka(0, t), 0.0) << t;
}

// Dmax is 0.3 * 16, asserted equal to 4.8, so a pair 4.8 apart lands in class 16 and not class 15.
TEST(KFunction, APairAtADmaxThatIsNotAWholeNumberCounts) {
    AnalysisState state = reference::StateWith({{0}, {4.8}}, 10);
    runK(state, KOptions{0.3, false, analysis::kForward});
    ASSERT_EQ(state.Dmax, 4.8);
    EXPECT_EQ(state.Ka(0, 15), 0.0);
    EXPECT_EQ(state.Ka(0, 16), 1.0);
}

// Refusals: the sentence, or none, for a state and the options of a run.
struct RefusalCase {
    const char* name;
    Records records;
    std::vector<std::string> names; // overrides of the default names "R1", "R2", ...
    std::int32_t alen;
    // The step is the text as typed, so its parsing is tested too.
    std::string step;
    bool integerData;
    // The case names pair model 0 with univariate, 1 with bidirectional, 2 with forward and 3 with
    // backward.
    std::int32_t model;
    // No message means the run is accepted.
    std::optional<std::string> message;
};

class Refusals : public testing::TestWithParam<RefusalCase> {};

// The grid is built with step 1 before the check. The check, whether it accepts or refuses, must
// leave nh, Dmax and the sizes of h and Ka unchanged.
TEST_P(Refusals, ComeBeforeAnythingChanges) {
    const RefusalCase& c = GetParam();
    AnalysisState state = reference::StateWith(c.records, c.alen);
    for (std::size_t i = 0; i < c.names.size(); ++i)
        state.Name(std::int32_t(i)) = c.names[i];
    // The grid of an earlier run stays as it was.
    analysis::hvector(state, KOptions{1.0, false, analysis::kBidirectional});
    const AnalysisState before = state;
    EXPECT_EQ(analysis::KRunRefusal(state, c.step, c.integerData, c.model), c.message);
    EXPECT_EQ(state.nh, before.nh);
    EXPECT_EQ(state.Dmax, before.Dmax);
    EXPECT_EQ(state.h.Ubound(), before.h.Ubound());
    EXPECT_EQ(state.Ka.Ubound2(), before.Ka.Ubound2());
}

const std::string kTwoRecords = "This model uses only two records";
const std::string kAtLeastTwo = "The bivariate models need at least two records.";
const std::string kPositiveStep = "Step size must be a positive number.";
// The cases check a zero record length after the record count but before the step, for every
// model.
const std::string kZeroLength = "The record length is 0 because the observation period is shorter "
                                "than one unit; give the period and the events in a smaller unit.";

// The forward and backward two-record limit comes first, even before a bad step. Next comes the
// need for two records in any bivariate model, and empty records are reported before the step. An
// empty record is named by its name, by its 1-based number when it has none, and cut to 60
// characters when the name is long. Univariate uses no record but still needs a positive step. A
// step above half the length is refused only for real data. Classes are capped at 1000000: step
// 0.000001 over half of 10 would make 5000000, and 2000000 / 2 with step 1 gives exactly 1000000,
// plus one on the integer grid.
INSTANTIATE_TEST_SUITE_P(
    KFunction, Refusals,
    testing::Values(
        RefusalCase{"Accepted", {{1}, {2}}, {}, 10, "1", false, 1, std::nullopt},
        RefusalCase{"ForwardWithThreeRecords", {{1}, {2}, {3}}, {}, 10, "1", false, 2, kTwoRecords},
        RefusalCase{"BackwardWithThreeRecordsBeforeAnythingElse",
                    {{1}, {}, {3}},
                    {},
                    10,
                    "x",
                    false,
                    3,
                    kTwoRecords},
        RefusalCase{"BidirectionalWithOneRecord", {{1}}, {}, 10, "1", false, 1, kAtLeastTwo},
        RefusalCase{"ForwardWithOneRecord", {{1}}, {}, 10, "1", false, 2, kAtLeastTwo},
        RefusalCase{"BidirectionalWithoutRecords", {}, {}, 10, "1", false, 1, kAtLeastTwo},
        RefusalCase{"EmptyRecordByName",
                    {{1}, {2}, {}},
                    {"A", "B", "C"},
                    10,
                    "0",
                    false,
                    1,
                    "Record \"C\" has no events."},
        RefusalCase{"EmptyRecordWithoutName",
                    {{1}, {}},
                    {"A", ""},
                    10,
                    "1",
                    false,
                    1,
                    "Record \"2\" has no events."},
        RefusalCase{"EmptyRecordWithALongName",
                    {{1}, {}},
                    {"A", std::string(4096, 'n')},
                    10,
                    "1",
                    false,
                    1,
                    "Record \"" + std::string(60, 'n') + "\xE2\x80\xA6\" has no events."},
        RefusalCase{"ForwardWithEmptyFirstRecord",
                    {{}, {2}},
                    {},
                    10,
                    "1",
                    false,
                    2,
                    "Record \"R1\" has no events."},
        RefusalCase{"UnivariateUsesNoRecord", {{}}, {}, 10, "1", false, 0, std::nullopt},
        RefusalCase{"StepNotANumber", {{1}, {2}}, {}, 10, "abc", false, 1, kPositiveStep},
        RefusalCase{"StepEmpty", {{1}, {2}}, {}, 10, " ", false, 2, kPositiveStep},
        RefusalCase{"StepZero", {{1}, {2}}, {}, 10, "0", false, 1, kPositiveStep},
        RefusalCase{"StepNegative", {{1}, {2}}, {}, 10, "-1", false, 1, kPositiveStep},
        RefusalCase{"StepWithTrailingText", {{1}, {2}}, {}, 10, "1x", false, 1, kPositiveStep},
        RefusalCase{"UnivariateStillNeedsAStep", {{1}, {2}}, {}, 10, "0", false, 0, kPositiveStep},
        RefusalCase{"StepAboveHalfTheLength",
                    {{1}, {2}},
                    {},
                    10,
                    "6",
                    false,
                    1,
                    "Step size must not exceed half the record length (5)."},
        RefusalCase{"StepAboveHalfAnOddLength",
                    {{1}, {2}},
                    {},
                    11,
                    "5.6",
                    false,
                    3,
                    "Step size must not exceed half the record length (5.5)."},
        RefusalCase{"StepAboveHalfWithIntegerData", {{1}, {2}}, {}, 10, "6", true, 1, std::nullopt},
        RefusalCase{"StepExactlyHalf", {{1}, {2}}, {}, 10, "5", false, 1, std::nullopt},
        RefusalCase{"RecordLengthZero", {{0}, {0}}, {}, 0, "1", false, 1, kZeroLength},
        RefusalCase{
            "RecordLengthZeroWithIntegerData", {{0}, {0}}, {}, 0, "1", true, 3, kZeroLength},
        RefusalCase{"RecordLengthZeroBeforeTheStep", {{0}, {0}}, {}, 0, "x", false, 0, kZeroLength},
        RefusalCase{"RecordsBeforeRecordLengthZero", {{0}}, {}, 0, "1", false, 1, kAtLeastTwo},
        RefusalCase{"StepTooSmall",
                    {{1}, {2}},
                    {},
                    10,
                    "0.000001",
                    false,
                    1,
                    "Step size is too small: it would make 5000000 distance classes (at most "
                    "1000000)."},
        RefusalCase{"AMillionClasses", {{1}, {2}}, {}, 2000000, "1", false, 1, std::nullopt},
        RefusalCase{"AMillionAndOneClasses",
                    {{1}, {2}},
                    {},
                    2000000,
                    "1",
                    true,
                    1,
                    "Step size is too small: it would make 1000001 distance classes (at most "
                    "1000000)."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
