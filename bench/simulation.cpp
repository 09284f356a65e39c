// The simulation envelope beside the step-by-step reference: the default run (200 simulations,
// confidence 95, circular shift of every record), simulations, sort and envelope.

#include "analysis/simulation.h"

#include "analysis/envelope.h"
#include "analysis/k_kernels.h"
#include "analysis/limits.h"
#include "reference/event_tables.h"
#include "reference/k_function.h"

#include <benchmark/benchmark.h>

namespace {

using reference::kManyRecords;
using reference::kShortRecords;
using reference::Workload;

using analysis::AnalysisState;

constexpr std::int32_t kSimulations = 200;
constexpr double kConfidence = 95;

analysis::RandomizationOptions circularShiftOfEveryRecord(const Workload& w) {
    analysis::RandomizationOptions options;
    options.circular = options.record1 = options.records2 = true;
    options.integerData = w.integerData;
    return options;
}

void report(benchmark::State& run, const AnalysisState& state, std::int32_t simulations) {
    run.counters["classes"] = state.nh;
    run.counters["simulations"] = simulations;
}

// The whole run as "Run simulations" makes it, on every core (workers 0) or on fewer, and as
// stoppable: its threads look at a stop that is never asked for.
void fastRun(benchmark::State& run, Workload w, std::int32_t workers) {
    AnalysisState state = reference::PreparedState(w, analysis::kBidirectional);
    const analysis::StopRequest stop;
    const analysis::SimulationRun options{circularShiftOfEveryRecord(w),
                                          analysis::kBidirectional,
                                          kSimulations,
                                          2024,
                                          workers,
                                          &stop};
    for (auto _ : run) {
        analysis::do_sim(state, options);
        analysis::sortsims(state, kSimulations);
        benchmark::DoNotOptimize(
            analysis::EnvelopeValues(state, analysis::EnvelopeRanksFor(kConfidence, kSimulations),
                                     analysis::kBidirectional));
    }
    report(run, state, kSimulations);
}

// One simulation at a time, step by step: its positions, then the literal pair loop.
void referenceSimulations(benchmark::State& run, Workload w, std::int32_t simulations) {
    AnalysisState state = reference::PreparedState(w, analysis::kBidirectional);
    const auto options = circularShiftOfEveryRecord(w);
    analysis::Array1<std::int32_t> pool(state.alen - 1);
    std::vector<double> pooled(std::size_t(state.nh) + 1);
    for (auto _ : run)
        for (std::int32_t s = 1; s <= simulations; ++s) {
            runtime::RandomStream stream(2024, std::uint64_t(s));
            analysis::RandomizeRecords(state, options, stream, state.Xsim, pool);
            reference::KrFrom(state, state.Xsim, state.Ka, pooled.data());
        }
    report(run, state, simulations);
}

// (d) ten records of 90,000 events: each simulation's running-count table holds every record,
// as the observed estimate's does, so that one simulation costs no more than one observed
// estimate on one thread.
constexpr Workload kManyLongRecords{10, 90000, 1000000, 10000, false};

// One observed estimate on one thread, with the table the memory budget gives it.
void observedOneThread(benchmark::State& run, Workload w) {
    AnalysisState state = reference::PreparedState(w, analysis::kBidirectional);
    analysis::KScratch scratch;
    scratch.LimitTable(analysis::PlanKRun(state, state.nh, analysis::kBidirectional).tableEntries);
    const auto view = analysis::ViewOf(state.X, state.n, state.Gn);
    for (auto _ : run)
        analysis::BidirectionalK(view, state.alen, analysis::GridOf(state), scratch,
                                 state.Ka.row(0), std::size_t(state.nh) + 1, state.khat.data());
    report(run, state, 0);
}

// One simulation on one thread, as a run's worker makes it (the calling thread's, which looks
// at the stop and lets the interface run before every class).
void oneSimulationOneThread(benchmark::State& run, Workload w) {
    const AnalysisState state = reference::PreparedState(w, analysis::kBidirectional);
    const analysis::StopRequest stop;
    const analysis::SimulationRun options{
        circularShiftOfEveryRecord(w), analysis::kBidirectional, 1, 2024, 1, &stop};
    for (auto _ : run)
        benchmark::DoNotOptimize(analysis::Simulate(state, options));
    report(run, state, 1);
}

constexpr auto kMs = benchmark::kMillisecond;

BENCHMARK_CAPTURE(fastRun, a_10x1000_integer, kManyRecords, 0)->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(fastRun, a_10x1000_integer_one_thread, kManyRecords, 1)->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(referenceSimulations, a_10x1000_integer_2_simulations, kManyRecords, 2)
    ->Unit(kMs)
    ->Iterations(1);
BENCHMARK_CAPTURE(fastRun, c_2x100_real, kShortRecords, 0)->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(fastRun, c_2x100_real_one_thread, kShortRecords, 1)->Unit(kMs)->UseRealTime();
BENCHMARK_CAPTURE(referenceSimulations, c_2x100_real_200_simulations, kShortRecords, kSimulations)
    ->Unit(kMs)
    ->Iterations(3);
BENCHMARK_CAPTURE(observedOneThread, d_10x90000_real, kManyLongRecords)->Unit(kMs);
BENCHMARK_CAPTURE(oneSimulationOneThread, d_10x90000_real, kManyLongRecords)->Unit(kMs);

} // namespace
