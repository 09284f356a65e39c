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
        return "Confidence envelope must be a number from 0 to 100.";
    if (*nsim * double(state.nh) > kMostSimulatedValues)
        return Str(*nsim) + " simulations of " + Str(state.nh) +
               " distance classes make too many values to hold (at most 100000000); choose "
               "fewer simulations.";
    return std::nullopt;
}

// The pooled K of one simulation from its positions into simkRow, and the per-record estimates
// (or, one-sided, the cumulative counts) into ka.
void estimate(const AnalysisState& state, std::int32_t model, const Array2<double>& positions,
              KScratch& scratch, double* ka, std::size_t kaStride, double* simkRow) {
    const EventTableView view = ViewOf(positions, state.n, state.Gn);
    if (model == kBidirectional)
        BidirectionalK(view, state.alen, GridOf(state), scratch, ka, kaStride, simkRow);
    else
        OneSidedK(view, state.alen, GridOf(state), model, scratch, ka, simkRow);
}

// What one thread keeps between its simulations.
struct Worker {
    Array2<double> Xsim; // rows as long as the longest record, not as X
    Array1<std::int32_t> pool;
    KScratch scratch;
    std::vector<double> ka; // (Gn + 1) rows of nh + 1
};

std::unique_ptr<Worker> makeWorker(const AnalysisState& state, std::size_t tableShare) {
    std::int32_t mostEvents = 0;
    for (std::int32_t r = 0; r <= state.Gn; ++r)
        mostEvents = std::max(mostEvents, state.n(r) + 1);
    auto worker = std::make_unique<Worker>();
    worker->Xsim.Redim(state.Gn, mostEvents - 1);
    worker->pool.Redim(state.alen - 1);
    worker->scratch.LimitTable(tableShare);
    worker->ka.resize((std::size_t(state.Gn) + 1) * (std::size_t(state.nh) + 1));
    return worker;
}

// The state as the last simulation of a one-by-one run leaves it.
void keepLastSimulation(AnalysisState& state, std::int32_t model, const Worker& worker) {
    for (std::int32_t r = 0; r <= state.Gn; ++r)
        for (std::int32_t j = 0; j <= state.n(r); ++j)
            state.Xsim(r, j) = worker.Xsim(r, j);
    // Every simulation starts by zeroing Ka; the one-sided estimators then fill row 0 only.
    const std::size_t stride = std::size_t(state.nh) + 1;
    for (std::int32_t g = 0; g <= state.Gn; ++g) {
        const bool filled = model == kBidirectional || g == 0;
        for (std::int32_t t = filled ? 0 : 1; t <= state.nh; ++t)
            state.Ka(g, t) = filled ? worker.ka[g * stride + t] : 0.0;
    }
    for (std::int32_t t = IsOneSided(model) ? 0 : 1; t <= state.nh; ++t)
        state.khat(t) = 0.0;
}

// Row s of simk, once it and the rows of Ka that the kernels write are known to exist.
double* checkedSimkRow(AnalysisState& state, std::int32_t lastKaRow) {
    state.Ka(lastKaRow, state.nh);
    state.simk(state.s, state.nh);
    return state.simk.row(state.s);
}

// The running-count tables of all workers together take what one estimate may take.
constexpr std::size_t kTableEntriesOfARun = std::size_t(1) << 23;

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

void do_sim(AnalysisState& state, const SimulationRun& run, const SimulationProgress& progress) {
    const std::int32_t nsim = run.nsim;
    state.simk.Redim(nsim, state.nh);
    state.nsim = nsim;
    const std::int32_t workerCount = run.workers > 0 ? run.workers : WorkerCount(nsim);
    const std::size_t tableShare = std::max<std::size_t>(kTableEntriesOfARun / workerCount, 1);
    std::vector<std::unique_ptr<Worker>> workers(static_cast<std::size_t>(workerCount));
    std::atomic<std::int32_t> done{0};

    RunChunks(nsim, workerCount, [&](std::int64_t chunk, std::int32_t index) {
        const auto s = static_cast<std::int32_t>(chunk) + 1;
        std::unique_ptr<Worker>& worker = workers[static_cast<std::size_t>(index)];
        if (!worker)
            worker = makeWorker(state, tableShare);
        runtime::RandomStream stream(run.seed, std::uint64_t(s));
        RandomizeRecords(state, run.randomization, stream, worker->Xsim, worker->pool);
        estimate(state, run.model, worker->Xsim, worker->scratch, worker->ka.data(),
                 std::size_t(state.nh) + 1, state.simk.row(s));
        if (s == nsim)
            keepLastSimulation(state, run.model, *worker);
        const std::int32_t finished = ++done;
        if (index == 0 && progress)
            progress(finished);
    });
    state.s = nsim + 1;
    if (progress)
        progress(nsim);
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
