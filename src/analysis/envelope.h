#pragma once

#include "analysis/state.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace analysis {

// The rows of the sorted simulations that give the lower and the upper envelope.
struct EnvelopeRanks {
    std::int32_t lo = 1;
    std::int32_t hi = 1;
};

// ci in percent: a = (1 - ci / 100) / 2 of the simulations lie below lo and above hi. The clamps
// are one-sided, so ci above 100 acts as 100.
EnvelopeRanks EnvelopeRanksFor(double ci, std::int32_t nsim);

// Sorts rows 1 to count of class columns 1 to nh of simk in ascending order (equal values keep
// their order). classDone(t) is told after each class.
void SortSimulations(Array2<double>& simk, std::int32_t count, std::int32_t nh,
                     const std::function<void(std::int32_t)>& classDone = {});

// SortSimulations on the state's simk and grid.
void sortsims(AnalysisState& state, std::int32_t count,
              const std::function<void(std::int32_t)>& classDone = {});

struct EnvelopeRow {
    double lower = 0.0;
    double upper = 0.0;
};

// The envelope of class t = 1 to nh (element t - 1) in the model's L form: halved for the
// bidirectional count (model 1), not halved for the one-sided ones.
std::vector<EnvelopeRow> EnvelopeValues(const AnalysisState& state, EnvelopeRanks ranks,
                                        std::int32_t model);
// The same from sorted simulated values that the state does not hold yet, on its grid.
std::vector<EnvelopeRow> EnvelopeValues(const Array2<double>& simk, const AnalysisState& state,
                                        EnvelopeRanks ranks, std::int32_t model);

} // namespace analysis
