#pragma once

#include "analysis/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

// The smoothed event frequencies as numbers, laid out as the results table shows them.
struct SmootherTable {
    // "t", then the name of each record.
    std::vector<std::string> headings;
    // (row, column), with one column per heading: column 0 holds the grid position of the row,
    // column g + 1 the smoothed frequency of record g there. No rows when the step is longer
    // than the record.
    runtime::Array2<double> cells;

    std::int32_t RowCount() const { return cells.Ubound1() + 1; }
    std::int32_t ColumnCount() const { return static_cast<std::int32_t>(headings.size()); }
};

// The one sentence that refuses the texts of the window and step fields, or nothing when both
// are positive numbers and the run stays within the limits of rows, cells, memory and work for
// the loaded records. Loaded records of length 0, which make no row at any settings, are refused
// first. For an accepted text, runtime::Val gives the number that was checked.
std::optional<std::string> CheckSmootherInput(const AnalysisState& state,
                                              std::string_view windowText,
                                              std::string_view stepText);

// The same check on the numbers: window width win and step.
std::optional<std::string> CheckSmootherSettings(const AnalysisState& state, double win,
                                                 double step);

// The smoothed event frequencies of every record: the events are counted in the open window
// (t - win/2, t + win/2) around each grid position t = step, 2 step, ... up to the record
// length, a count whose window reaches past an end of the record is scaled up or down, and the
// counts are smoothed with tricube weights over the grid. A position whose window holds no grid
// term gets 0. Only reads the state. Throws std::invalid_argument with the refusal sentence when
// CheckSmootherSettings refuses win and step.
SmootherTable smoother_Action(const AnalysisState& state, double win, double step);

} // namespace analysis
