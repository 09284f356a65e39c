// The fast K kernels beside the step-by-step estimators, on the same event tables.

#include "analysis/k_function.h"

#include "analysis/k_kernels.h"
#include "reference/event_tables.h"
#include "reference/k_function.h"

#include <benchmark/benchmark.h>

namespace {

using reference::kManyRecords;  // (a)
using reference::kShortRecords; // (c)
using reference::Workload;

using analysis::AnalysisState;
using analysis::KOptions;

// (b) two long real records over 1,000,000 units, step 1,000: 500 classes; the oracle gets a
// tenth of the events.
constexpr Workload kLongRecords{2, 100000, 1000000, 1000, false};
constexpr Workload kLongRecordsForOracle{2, 10000, 1000000, 1000, false};
// (d) many short real records over 1,000 units, step 500: one class, so the work must be shared
// by records or events rather than by classes; planned at 1.44e11 steps, near the work bound.
constexpr Workload kManyShortRecords{40000, 85, 1000, 500, false};

void report(benchmark::State& run, const AnalysisState& state) {
    run.counters["classes"] = state.nh;
    run.counters["events"] = double(state.n(0) + 1) * (state.Gn + 1);
}

void fastBidirectional(benchmark::State& run, Workload w) {
    AnalysisState state = reference::PreparedState(w, analysis::kBidirectional);
    for (auto _ : run)
        benchmark::DoNotOptimize(analysis::do_kr(state));
    report(run, state);
}

// One kernel call on the calling thread, as each simulation makes it.
void fastBidirectionalOneThread(benchmark::State& run, Workload w) {
    AnalysisState state = reference::PreparedState(w, analysis::kBidirectional);
    analysis::KScratch scratch;
    const auto view = analysis::ViewOf(state.X, state.n, state.Gn);
    for (auto _ : run)
        analysis::BidirectionalK(view, state.alen, analysis::GridOf(state), scratch,
                                 state.Ka.row(0), std::size_t(state.nh) + 1, state.khat.data());
    report(run, state);
}

void referenceBidirectional(benchmark::State& run, Workload w) {
    AnalysisState state = reference::PreparedState(w, analysis::kBidirectional);
    for (auto _ : run)
        reference::do_kr(state);
    report(run, state);
}

void fastForward(benchmark::State& run, Workload w) {
    AnalysisState state = reference::PreparedState(w, analysis::kForward);
    const KOptions options{w.step, w.integerData, analysis::kForward};
    for (auto _ : run)
        benchmark::DoNotOptimize(analysis::do_foreback(state, options));
    report(run, state);
}

void fastForwardOneThread(benchmark::State& run, Workload w) {
    AnalysisState state = reference::PreparedState(w, analysis::kForward);
    analysis::KScratch scratch;
    const auto view = analysis::ViewOf(state.X, state.n, state.Gn);
    for (auto _ : run)
        analysis::OneSidedK(view, state.alen, analysis::GridOf(state), analysis::kForward, scratch,
                            state.Ka.row(0), state.khat.data());
    report(run, state);
}

void referenceForward(benchmark::State& run, Workload w) {
    AnalysisState state = reference::PreparedState(w, analysis::kForward);
    for (auto _ : run)
        reference::do_foreback(state, analysis::kForward);
    report(run, state);
}

constexpr auto kMs = benchmark::kMillisecond;

BENCHMARK_CAPTURE(fastBidirectional, a_10x1000_integer, kManyRecords)->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(fastBidirectionalOneThread, a_10x1000_integer, kManyRecords)->Unit(kMs);
BENCHMARK_CAPTURE(referenceBidirectional, a_10x1000_integer, kManyRecords)
    ->Unit(kMs)
    ->Iterations(1);

BENCHMARK_CAPTURE(fastBidirectional, b_2x100000_real, kLongRecords)->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(fastBidirectionalOneThread, b_2x100000_real, kLongRecords)->Unit(kMs);
BENCHMARK_CAPTURE(fastBidirectionalOneThread, b_2x10000_real, kLongRecordsForOracle)->Unit(kMs);
BENCHMARK_CAPTURE(referenceBidirectional, b_2x10000_real, kLongRecordsForOracle)
    ->Unit(kMs)
    ->Iterations(1);
BENCHMARK_CAPTURE(fastForward, b_2x100000_real, kLongRecords)->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(fastForwardOneThread, b_2x100000_real, kLongRecords)->Unit(kMs);
BENCHMARK_CAPTURE(fastForwardOneThread, b_2x10000_real, kLongRecordsForOracle)->Unit(kMs);
BENCHMARK_CAPTURE(referenceForward, b_2x10000_real, kLongRecordsForOracle)
    ->Unit(kMs)
    ->Iterations(1);

// CPU time is the whole process's, so that its ratio to the wall time shows how many cores the
// run kept busy.
BENCHMARK_CAPTURE(fastBidirectional, d_40000x85_real_Large, kManyShortRecords)
    ->Unit(kMs)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

BENCHMARK_CAPTURE(fastBidirectional, c_2x100_real, kShortRecords)->Unit(kMs);
BENCHMARK_CAPTURE(referenceBidirectional, c_2x100_real, kShortRecords)->Unit(kMs);
BENCHMARK_CAPTURE(fastForward, c_2x100_real, kShortRecords)->Unit(kMs);
BENCHMARK_CAPTURE(referenceForward, c_2x100_real, kShortRecords)->Unit(kMs);

} // namespace
