#include "analysis/simulation.h"

#include "analysis/k_kernels.h"
#include "analysis/limits.h"
#include "analysis/parallel.h"
#include "runtime/math.h"
#include "runtime/text.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace analysis {

namespace {

using runtime::Str;

std::optional<double> wholeCountOf(const std::string& text) {
    const auto value = runtime::ParseNumber(text);
    if (!value || *value < 1.0 || runtime::Floor(*value) != *value)
        return std::nullopt;
    return value;
}

std::optional<std::string> shuffleRefusal(const AnalysisState& state,
                                          const RandomizationOptions& options) {
    if (!options.shuffle)
        return std::nullopt;
    if (!options.integerData)
        return "Shuffle scenario only works with integer data";
    for (std::int32_t r = 0; r <= state.Gn; ++r)
        if (options.Randomizes(r) && state.n(r) > state.alen - 1)
            return "Too many events for shuffle option";
    return std::nullopt;
}

std::optional<std::string> intensityRefusal(const AnalysisState& state,
                                            const RandomizationOptions& options) {
    if (!options.random || !options.weighted || state.I_val.Ubound() == state.alen)
        return std::nullopt;
    return "The intensity file covers " + Str(state.I_val.Ubound()) +
           " units but the record length is " + Str(state.alen) + "; set the intensity file again.";
}

// The options that the K table and the text boxes decide.
std::optional<std::string> settingsRefusal(const AnalysisState& state,
                                           const SimulationRequest& request) {
    if (!request.kTableReady || !IsBivariate(request.model))
        return "Run the K function first.";
    if (IsOneSided(request.model) && state.Gn > 1)
        return kOnlyTwoRecords;
    const auto nsim = wholeCountOf(request.nsimText);
    if (!nsim)
        return "Number of simulations must be a whole number of at least 1.";
    const auto ci = runtime::ParseNumber(request.ciText);
    if (!ci || *ci < 0.0)
        return "Confidence envelope must be a number of at least 0 (a value above 100 counts as "
               "100).";
    if (*nsim * double(state.nh) > kMostSimulatedValues)
        return Str(*nsim) + " simulations of " + Str(state.nh) +
               " distance classes make too many values to hold (at most 100000000); choose "
               "fewer simulations.";
    return std::nullopt;
}

// Fewer workers share the cores when all would not fit; a run is refused only when one would not.
std::optional<std::string> memoryRefusal(const AnalysisState& state,
                                         const SimulationRequest& request) {
    const std::int32_t nsim = SimulationCount(request.nsimText);
    const bool shuffle = request.randomization.shuffle;
    const MemoryBudget budget = CurrentMemoryBudget();
    const SimulationPlan plan =
        PlanSimulations(state, request.model, nsim, shuffle, WorkerCount(nsim), budget);
    if (plan.workers > 0)
        return std::nullopt;
    // Shuffled placement needs a pool of every position of the record, whatever else is asked.
    if (shuffle && PlanSimulations(state, request.model, nsim, false, 1, budget).workers > 0)
        return MemoryRefusal(plan.bytes,
                             "Shuffled placement over a record length of " + Str(state.alen),
                             "choose another randomization method", budget);
    return MemoryRefusal(plan.bytes, Str(double(nsim)) + " simulations",
                         "choose fewer simulations or a larger step size", budget);
}

// The pooled K of one simulation from its positions into simkRow, and the per-record estimates
// (or, one-sided, the cumulative counts) into ka; a bidirectional estimate without ka pools
// each class as its records come.
void estimate(const AnalysisState& state, std::int32_t model, const Array2<double>& positions,
              KScratch& scratch, double* ka, std::size_t kaStride, double* simkRow,
              const KernelThreads& threads = {}) {
    const EventTableView view = ViewOf(positions, state.n, state.Gn);
    if (model == kBidirectional)
        BidirectionalK(view, state.alen, GridOf(state), scratch, ka, kaStride, simkRow, threads);
    else
        OneSidedK(view, state.alen, GridOf(state), model, scratch, ka, simkRow, threads);
}

// What one thread keeps between its simulations: positions, the position pool of shuffled
// placement (only when shuffle runs), the kernel's scratch and, one-sided, the class counts.
struct Worker {
    Array2<double> Xsim; // rows as long as the longest record, not as X
    Array1<std::int32_t> pool;
    KScratch scratch;
    std::vector<double> counts;
};

std::unique_ptr<Worker> makeWorker(const AnalysisState& state, const SimulationRun& run,
                                   std::size_t tableEntries) {
    auto worker = std::make_unique<Worker>();
    worker->Xsim.Redim(state.Gn, LongestRecord(state) - 1);
    if (run.randomization.shuffle)
        worker->pool.Redim(state.alen - 1);
    worker->scratch.LimitTable(tableEntries);
    if (IsOneSided(run.model))
        worker->counts.resize(std::size_t(state.nh) + 1);
    return worker;
}

// The estimates of the last simulation, which the state keeps: every record's, or the counts
// of row 0 for a one-sided model.
std::vector<double> lastEstimates(const AnalysisState& state, std::int32_t model) {
    const std::size_t rows = model == kBidirectional ? std::size_t(state.Gn) + 1 : 1;
    return std::vector<double>(rows * (std::size_t(state.nh) + 1));
}

// Row s of simk, once it and the rows of Ka that the kernels write are known to exist.
double* checkedSimkRow(AnalysisState& state, std::int32_t lastKaRow) {
    state.Ka(lastKaRow, state.nh);
    state.simk(state.s, state.nh);
    return state.simk.row(state.s);
}

} // namespace

std::optional<std::string> SimulationRefusal(const AnalysisState& state,
                                             const SimulationRequest& request) {
    const RandomizationOptions& options = request.randomization;
    if (!options.record1 && !options.records2)
        return kNoRecordToRandomize;
    if (!options.circular && !options.random && !options.shuffle)
        return "First select a randomization method.";
    if (auto refusal = settingsRefusal(state, request))
        return refusal;
    if (auto refusal = memoryRefusal(state, request))
        return refusal;
    if (auto refusal = shuffleRefusal(state, options))
        return refusal;
    return intensityRefusal(state, options);
}

std::int32_t SimulationCount(const std::string& nsimText) {
    return runtime::ToInt32(runtime::ParseNumber(nsimText).value_or(0.0));
}

double ConfidenceValue(const std::string& ciText) {
    return runtime::ParseNumber(ciText).value_or(0.0);
}

Simulations Simulate(const AnalysisState& state, const SimulationRun& run,
                     const SimulationProgress& progress) {
    const std::int32_t nsim = run.nsim;
    const SimulationPlan plan = PlanSimulations(state, run.model, nsim, run.randomization.shuffle,
                                                run.workers > 0 ? run.workers : WorkerCount(nsim));
    Simulations made{
        run.model, Array2<double>(nsim, state.nh), {}, lastEstimates(state, run.model)};
    std::vector<std::unique_ptr<Worker>> workers(std::size_t(std::max(plan.workers, 1)));
    std::atomic<std::int32_t> done{0};
    std::int32_t lastWorker = 0;

    RunChunks(nsim, std::int32_t(workers.size()), [&](std::int64_t chunk, std::int32_t index) {
        const auto s = static_cast<std::int32_t>(chunk) + 1;
        std::unique_ptr<Worker>& worker = workers[static_cast<std::size_t>(index)];
        if (!worker)
            worker = makeWorker(state, run, plan.tableEntries);
        runtime::RandomStream stream(run.seed, std::uint64_t(s));
        RandomizeRecords(state, run.randomization, stream, worker->Xsim, worker->pool);
        // Only the last simulation's estimates are kept; the others need none per record.
        double* ka = s == nsim               ? made.lastKa.data()
                     : IsOneSided(run.model) ? worker->counts.data()
                                             : nullptr;
        estimate(state, run.model, worker->Xsim, worker->scratch, ka, std::size_t(state.nh) + 1,
                 made.simk.row(s), {1, run.stop, index == 0});
        if (s == nsim)
            lastWorker = index;
        const std::int32_t finished = ++done;
        if (index == 0 && progress)
            progress(finished);
    });
    // The last chunk handed out is simulation nsim: its worker took none after it.
    made.lastXsim = std::move(workers[std::size_t(lastWorker)]->Xsim);
    if (progress)
        progress(nsim);
    if (run.stop)
        run.stop->ThrowIfAsked();
    return made;
}

// Every simulation starts by zeroing Ka; the one-sided estimators then fill row 0 only.
void AdoptSimulations(AnalysisState& state, Simulations& made) noexcept {
    const std::int32_t nsim = made.simk.Ubound1();
    std::swap(state.simk, made.simk);
    state.nsim = nsim;
    state.s = nsim + 1;
    for (std::int32_t r = 0; r <= state.Gn; ++r)
        std::copy_n(made.lastXsim.row(r), state.n(r) + 1, state.Xsim.row(r));
    const std::size_t stride = std::size_t(state.nh) + 1;
    for (std::int32_t g = 0; g <= state.Gn; ++g) {
        const bool filled = made.model == kBidirectional || g == 0;
        double* row = state.Ka.row(g);
        for (std::int32_t t = filled ? 0 : 1; t <= state.nh; ++t)
            row[t] = filled ? made.lastKa[g * stride + t] : 0.0;
    }
    for (std::int32_t t = IsOneSided(made.model) ? 0 : 1; t <= state.nh; ++t)
        state.khat.data()[t] = 0.0;
}

void do_sim(AnalysisState& state, const SimulationRun& run, const SimulationProgress& progress) {
    Simulations made = Simulate(state, run, progress);
    AdoptSimulations(state, made);
}

void do_kr_sim(AnalysisState& state) {
    double* simkRow = checkedSimkRow(state, state.Gn);
    KScratch scratch;
    estimate(state, kBidirectional, state.Xsim, scratch, state.Ka.row(0),
             std::size_t(state.Ka.Ubound2()) + 1, simkRow);
}

void do_foreback_sim(AnalysisState& state, std::int32_t model) {
    double* simkRow = checkedSimkRow(state, 0);
    for (std::int32_t t = 0; t <= state.nh; ++t)
        state.khat(t) = 0.0;
    KScratch scratch;
    estimate(state, model, state.Xsim, scratch, state.Ka.row(0), 0, simkRow);
}

} // namespace analysis
