#pragma once

// The simulations of the envelope run: every simulation rebuilds the event table with the
// checked randomization method and estimates the chosen model's pooled K from it. They run in
// parallel on all cores; simulation s draws only from RandomStream(seed, s), so a run gives the
// same table whatever the number of threads.

#include "analysis/distance_grid.h"
#include "analysis/randomize.h"
#include "analysis/state.h"
#include "analysis/stop.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace analysis {

// What the window gives a run, read once before it starts.
struct SimulationRequest {
    RandomizationOptions randomization;
    std::int32_t model = kBidirectional;
    std::string nsimText; // "Number simulations:" as typed
    std::string ciText;   // "Confidence envelope:" as typed
    // The results table holds the K table of this model on the loaded records and the current
    // grid; the envelope is written beside it.
    bool kTableReady = false;
};

// The refusal of a run that randomizes no record.
inline constexpr const char* kNoRecordToRandomize = "First select a record(s) to randomize.";

// The one sentence that refuses the run, or nothing when it may go ahead. Checked before
// anything changes, in the order a user meets the options: the records to randomize, the
// method, the K table, the model, the number of simulations, the confidence, the memory, the
// shuffle conditions and the intensity.
std::optional<std::string> SimulationRefusal(const AnalysisState& state,
                                             const SimulationRequest& request);

// The number of simulations and the confidence of a request that SimulationRefusal accepted.
std::int32_t SimulationCount(const std::string& nsimText);
double ConfidenceValue(const std::string& ciText);

// A run that SimulationRefusal accepted.
struct SimulationRun {
    RandomizationOptions randomization;
    std::int32_t model = kBidirectional;
    std::int32_t nsim = 1;
    std::uint64_t seed = 0;   // drawn once per run; simulation s draws from RandomStream(seed, s)
    std::int32_t workers = 0; // most threads to use (0: one per hardware thread); fewer when
                              // the memory budget holds fewer
    const StopRequest* stop = nullptr; // once asked for, the run ends with RunStopped
};

// Told, on the calling thread, how many simulations are done.
using SimulationProgress = std::function<void(std::int32_t done)>;

// What a simulation run makes, apart from the state: row s of simk (bounds (nsim, nh)) is the
// pooled K of simulation s; the last simulation's positions (rows as long as the longest record)
// and its estimates (Ka's rows, or row 0 alone for a one-sided model, each of nh + 1 classes).
struct Simulations {
    std::int32_t model = kBidirectional;
    Array2<double> simk;
    Array2<double> lastXsim;
    std::vector<double> lastKa;
};

// Runs simulations 1 to nsim, the state left as it is. They share the cores as far as the
// memory budget allows (PlanSimulations). The calling thread takes part in the work and keeps
// the user interface painted, between distance classes too. A stop asked for during the run
// ends it with RunStopped within a class of every simulation at work, and so does one asked for
// after the last simulation, before Simulate returns.
Simulations Simulate(const AnalysisState& state, const SimulationRun& run,
                     const SimulationProgress& progress = {});

// Takes a run into the state as a one-by-one run leaves it: simk, nsim, s = nsim + 1, Xsim and Ka
// of the last simulation, khat(1..nh) = 0. Allocates nothing, so it cannot fail.
void AdoptSimulations(AnalysisState& state, Simulations& simulations) noexcept;

// Simulate, then AdoptSimulations.
void do_sim(AnalysisState& state, const SimulationRun& run,
            const SimulationProgress& progress = {});

// The estimator of one simulation on the state's own Xsim: writes row s of simk and Ka as the
// observed estimators do ("Bivariate-Bidirectional"; the one-sided models also zero khat).
void do_kr_sim(AnalysisState& state);
void do_foreback_sim(AnalysisState& state, std::int32_t model);

} // namespace analysis
