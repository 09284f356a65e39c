/*
 * Works out which rows of the sorted simulated K values bound the confidence envelope, sorts each
 * distance class's simulations into ascending order, and reads the envelope off those rows in the
 * model's L form. EnvelopeRanksFor picks the ranks, SortSimulations or sortsims orders simk, and
 * EnvelopeValues then reads rows lo and hi of each class. EnvelopeValues is only meaningful after
 * the sort has covered at least rows 1 to hi.
 */
#include "analysis/envelope.h"

#include "analysis/distance_grid.h"
#include "runtime/math.h"

#include <algorithm>

namespace analysis {

EnvelopeRanks EnvelopeRanksFor(double ci, std::int32_t nsim) {
    // Example: ci = 95 and nsim = 99 give a = 0.025, so hi = Round(96.525) = 97 and lo =
    // Round(2.475) = 2.
    const double a = (1.0 - ci / 100.0) / 2.0;
    EnvelopeRanks ranks;
    ranks.hi = runtime::ToInt32(runtime::Round((1.0 - a) * double(nsim)));
    ranks.lo = runtime::ToInt32(runtime::Round(a * double(nsim)));
    // A small nsim or a wide ci can round lo to 0, which would read a row below the sorted ones,
    // so it is raised to 1.
    if (ranks.lo < 1)
        ranks.lo = 1;
    if (ranks.hi > nsim)
        ranks.hi = nsim;
    return ranks;
}

void SortSimulations(Array2<double>& simk, std::int32_t count, std::int32_t nh,
                     const std::function<void(std::int32_t)>& classDone) {
    // One buffer serves every class; a negative count is treated as no rows, so the loops below do
    // nothing.
    std::vector<double> column(count > 0 ? count : 0);
    for (std::int32_t t = 1; t <= nh; ++t) {
        for (std::int32_t j = 1; j <= count; ++j)
            column[j - 1] = simk(j, t);
        std::stable_sort(column.begin(), column.end());
        for (std::int32_t j = 1; j <= count; ++j)
            simk(j, t) = column[j - 1];
        if (classDone)
            classDone(t);
    }
}

void sortsims(AnalysisState& state, std::int32_t count,
              const std::function<void(std::int32_t)>& classDone) {
    SortSimulations(state.simk, count, state.nh, classDone);
}

std::vector<EnvelopeRow> EnvelopeValues(const Array2<double>& simk, const AnalysisState& state,
                                        EnvelopeRanks ranks, std::int32_t model) {
    std::vector<EnvelopeRow> rows;
    rows.reserve(std::max(state.nh, 0));
    for (std::int32_t t = 1; t <= state.nh; ++t) {
        const double lower = simk(ranks.lo, t);
        const double upper = simk(ranks.hi, t);
        // The bidirectional estimate counts each pair from both sides, so its simulated K is
        // halved before h is subtracted, as the observed Lhat is.
        if (model == kBidirectional)
            rows.push_back({lower / 2 - state.h(t), upper / 2 - state.h(t)});
        else
            rows.push_back({lower - state.h(t), upper - state.h(t)});
    }
    return rows;
}

std::vector<EnvelopeRow> EnvelopeValues(const AnalysisState& state, EnvelopeRanks ranks,
                                        std::int32_t model) {
    return EnvelopeValues(state.simk, state, ranks, model);
}

} // namespace analysis
