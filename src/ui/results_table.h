#pragma once

#include "analysis/k_function.h"
#include "runtime/array.h"

#include <string>
#include <vector>

namespace ui {

// The headings of the K function's table, which the results table also starts with:
// "t", "Khat", "Lhat", "Lower Env", "Upper Env".
const std::vector<std::string>& KTableHeadings();

// The text of every cell, row by row, each in the one text form of a number (runtime::Str).
// The rows are formatted on every core: a table of a million numbers takes a noticeable time
// on one.
std::vector<std::vector<std::string>> CellTexts(const runtime::Array2<double>& cells);
// The same of the rows of a K table: "t", "Khat" and "Lhat", then the envelope's cells, empty
// until a simulation run fills them in place.
std::vector<std::vector<std::string>> CellTexts(const analysis::KTable& table);

} // namespace ui
