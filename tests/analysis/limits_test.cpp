// The plans of a run's memory and work against the limits, and the refusals they give.

#include "analysis/distance_grid.h"
#include "analysis/k_function.h"
#include "analysis/k_kernels.h"
#include "analysis/limits.h"
#include "analysis/parallel.h"
#include "analysis/smoother.h"
#include "reference/event_tables.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using analysis::AnalysisState;
using analysis::kBidirectional;
using analysis::kForward;

// records of `events` events each over alen, with the grid of step for the model.
AnalysisState stateOf(std::int32_t records, std::int32_t events, std::int32_t alen, double step,
                      std::int32_t model = kBidirectional) {
    AnalysisState state =
        reference::StateWith(reference::UniformRecords(records, events, alen, false, 7), alen);
    analysis::hvector(state, analysis::KOptions{step, false, model});
    return state;
}

TEST(Limits, CountsAndSizesNeverShowInfinity) {
    EXPECT_EQ(analysis::CountText(1000001), "1000001");
    EXPECT_EQ(analysis::CountText(1e302), "1e+302");
    EXPECT_EQ(analysis::CountText(1e308 * 10), "more than 1e+308");
    EXPECT_EQ(analysis::MegabytesText(1), "1 MB");
    EXPECT_EQ(analysis::MegabytesText(analysis::kMemoryBudget), "2048 MB");
    EXPECT_EQ(analysis::MemoryRefusal(analysis::kMemoryBudget, "A run", "do less"), std::nullopt);
    EXPECT_EQ(analysis::MemoryRefusal(analysis::kMemoryBudget + 1, "A run", "do less"),
              "A run would need 2049 MB of memory (at most 2048 MB); do less.");
    EXPECT_EQ(analysis::WorkRefusal(2e11, "A run", "do less"),
              "A run would take 200000000000 steps of work (at most 150000000000, about a minute); "
              "do less.");
}

// The observed estimate's kernel takes every record in one pass when the budget allows, else one
// by one; a run that needs more than the budget even so is refused, one that would take more
// than about a minute too.
TEST(Limits, AKRunPlansItsTableWithinTheBudget) {
    const AnalysisState few = stateOf(3, 1000, 10000, 10);
    const analysis::KRunPlan small = analysis::PlanKRun(few, few.nh, kBidirectional);
    EXPECT_EQ(small.tableEntries, analysis::OnePassTableEntries(3000, 3));
    EXPECT_LT(small.bytes, 10e6);

    // 100 records of 20,000 events: a one-pass table of 2,000,001 x 101 entries (twice, as
    // counts and as their sums) would not fit; the records are taken one by one.
    const AnalysisState many = stateOf(100, 20000, 1000000, 100000);
    const analysis::KRunPlan byRecord = analysis::PlanKRun(many, many.nh, kBidirectional);
    EXPECT_TRUE(analysis::TakesRecordByRecord(byRecord.tableEntries, 2000000, 100));
    EXPECT_LE(byRecord.bytes, analysis::kMemoryBudget);
    EXPECT_LE(byRecord.steps, analysis::kMostWorkSteps);

    const AnalysisState wide = stateOf(1999, 1, 2000000, 100000);
    EXPECT_EQ(analysis::KRunRefusal(wide, "1", false, kBidirectional),
              "The K function at step size 1 would need 15580 MB of memory (at most 2048 MB); "
              "choose a larger step size or load fewer records.");
    EXPECT_EQ(analysis::KRunRefusal(wide, "1000", false, kBidirectional), std::nullopt);

    const AnalysisState long2 = stateOf(2, 500000, 1000000, 10, kForward);
    EXPECT_EQ(analysis::KRunRefusal(long2, "10", false, kForward),
              "The K function at step size 10 would take 200000000000 steps of work (at most "
              "150000000000, about a minute); choose a larger step size.");
    EXPECT_EQ(analysis::KRunRefusal(long2, "20", false, kForward), std::nullopt);
}

// What a plan reads of the state: the records, their events, the record length and the classes.
AnalysisState shapeOf(std::int32_t records, std::int32_t events, std::int32_t alen,
                      std::int32_t classes) {
    AnalysisState state;
    state.Gn = records - 1;
    state.n.Redim(state.Gn);
    for (std::int32_t r = 0; r < records; ++r)
        state.n(r) = events - 1;
    state.alen = alen;
    state.nh = classes;
    return state;
}

// A large K run shares its work among all cores whatever its shape, few classes of many records
// too; when the buffers of all threads would leave too small a table, fewer threads take it. A
// small run stays on the calling thread.
TEST(Limits, AKRunUsesTheThreadsItsBuffersLeaveRoomFor) {
    const std::int32_t cores = analysis::WorkerCount(std::numeric_limits<std::int64_t>::max());
    enum Threads { One, All, Fewer };
    const struct {
        const char* what;
        AnalysisState state;
        Threads threads;
        bool onePass;
    } cases[] = {
        {"small", shapeOf(3, 100, 1000, 5), One, true},
        {"one class of 40,000 records", shapeOf(40000, 85, 1000, 1), All, false},
        {"many classes", shapeOf(10, 10000, 100000, 500), All, true},
        {"two records of ten million events", shapeOf(2, 10000000, 100000000, 1500), Fewer, true},
    };
    for (const auto& c : cases) {
        const analysis::KRunPlan plan = analysis::PlanKRun(c.state, c.state.nh, kBidirectional);
        EXPECT_LE(plan.bytes, analysis::kMemoryBudget) << c.what;
        EXPECT_LE(plan.steps, analysis::kMostWorkSteps) << c.what;
        const std::int64_t events = std::int64_t(c.state.n(0) + 1) * (c.state.Gn + 1);
        EXPECT_EQ(plan.tableEntries == analysis::OnePassTableEntries(events, c.state.Gn + 1),
                  c.onePass)
            << c.what;
        const std::int32_t fewest = c.threads == All ? cores : 1;
        const std::int32_t most = c.threads == One                ? 1
                                  : c.threads == All || cores < 8 ? cores
                                                                  : cores - 1;
        EXPECT_GE(plan.threads, fewest) << c.what;
        EXPECT_LE(plan.threads, most) << c.what;
    }
}

// Workers share the cores while each holds a one-pass table; when all would not fit, fewer do;
// one with a smaller table before none; the position pool counts only for shuffle.
TEST(Limits, SimulationsUseTheWorkersTheBudgetHolds) {
    const struct {
        const char* what;
        AnalysisState state;
        std::int32_t nsim;
        bool shuffle;
        std::int32_t fewestWorkers, mostWorkers;
        bool onePass;
    } cases[] = {
        {"small", shapeOf(3, 1000, 10000, 500), 200, false, 8, 8, true},
        {"ten long records", shapeOf(10, 90000, 1000000, 50), 200, false, 8, 8, true},
        {"ten longer records", shapeOf(10, 150000, 1000000, 50), 200, false, 2, 7, true},
        {"a hundred long records", shapeOf(100, 200000, 1000000, 10), 200, false, 1, 1, false},
        {"with nine million simulations", shapeOf(100, 200000, 1000000, 10), 9000000, false, 0, 0,
         false},
        {"a long period, circular", shapeOf(2, 2, 2000000000, 1000), 16, false, 8, 8, true},
        {"a long period, shuffled", shapeOf(2, 2, 2000000000, 1000), 16, true, 0, 0, true},
    };
    for (const auto& c : cases) {
        const analysis::SimulationPlan plan =
            analysis::PlanSimulations(c.state, kBidirectional, c.nsim, c.shuffle, 8);
        EXPECT_GE(plan.workers, c.fewestWorkers) << c.what;
        EXPECT_LE(plan.workers, c.mostWorkers) << c.what;
        if (plan.workers == 0) {
            EXPECT_GT(plan.bytes, analysis::kMemoryBudget) << c.what;
            continue;
        }
        EXPECT_LE(plan.bytes, analysis::kMemoryBudget) << c.what;
        const std::int64_t events = std::int64_t(c.state.n(0) + 1) * (c.state.Gn + 1);
        EXPECT_EQ(plan.tableEntries == analysis::OnePassTableEntries(events, c.state.Gn + 1),
                  c.onePass)
            << c.what;
    }
}

TEST(Limits, ASmootherRunOfMoreThanAboutAMinuteIsRefused) {
    AnalysisState state = stateOf(2, 1000, 300000, 100);
    EXPECT_EQ(analysis::CheckSmootherInput(state, "1e300", "1"),
              "Smoothed frequencies: a window of 1e+300 at a step size of 1 would take "
              "270000000000 steps of work (at most 150000000000, about a minute); choose a "
              "smaller window or a larger step size.");
    EXPECT_EQ(analysis::CheckSmootherInput(state, "100000", "1"), std::nullopt);
    // A window that is no whole number of steps still holds a whole number of terms.
    EXPECT_EQ(analysis::CheckSmootherInput(state, "167000.7", "0.7"),
              "Smoothed frequencies: a window of 167000.7 at a step size of 0.7 would take "
              "1840418445294 steps of work (at most 150000000000, about a minute); choose a "
              "smaller window or a larger step size.");
}

} // namespace
