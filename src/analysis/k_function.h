#pragma once

#include "analysis/distance_grid.h"
#include "analysis/state.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

// One row of the results table: the class limit ("t"), the pooled K ("Khat") and its L
// transform ("Lhat").
struct KRow {
    double t = 0.0;
    double Khat = 0.0;
    double Lhat = 0.0;
};
using KTable = std::vector<KRow>;

// Classes beyond this many are refused: the arrays would outgrow any sensible memory.
inline constexpr double kMostDistanceClasses = 1000000.0;

// The one sentence that refuses a K run with these options, or nothing when the run may go
// ahead. stepText is the step as typed. Checked before anything changes.
std::optional<std::string> KRunRefusal(const AnalysisState& state, std::string_view stepText,
                                       bool integerData, std::int32_t model);

// "Bivariate-Bidirectional": every record against all the others, each pair with the edge
// weight of its focal event. Fills Ka and khat (the grid of hvector must be current) and returns
// one row per class.
KTable do_kr(AnalysisState& state);

// "Bivariate-Forward selection" and "Bivariate-Backward selection" on records 0 and 1: fills row
// 0 of Ka with the cumulative pair counts and khat, and returns one row per class.
KTable do_foreback(AnalysisState& state, const KOptions& options);

// "Univariate (not working)": computes nothing and gives no rows.
KTable do_univariate(AnalysisState& state);

} // namespace analysis
