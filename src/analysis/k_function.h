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

// The one sentence that refuses a K run with these options, or nothing when the run may go
// ahead: records the model cannot take, a record length of 0, a step that is not a positive
// number or makes no class or too many, and a run over the memory budget or the work bound.
// stepText is the step as typed. Checked before anything changes.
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

// The estimate of the model on the loaded records and the grid made for them (MakeGrid), into
// the grid's own khat and Ka, the state left as it is; the rows as do_kr and do_foreback give
// them (none for the univariate model).
KTable EstimateK(const AnalysisState& state, KGrid& grid, std::int32_t model);

} // namespace analysis
