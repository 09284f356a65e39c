#pragma once

#include "analysis/state.h"
#include "runtime/file.h"

#include <optional>
#include <string>
#include <vector>

namespace analysis {

// What reading an event data file gives: either the log rows of a load ("Record length = N",
// then "NAME: COUNT events" per record) or the one sentence that says why the file was refused.
struct ReadDataResult {
    std::optional<std::string> refusal;
    std::vector<std::string> logRows;

    bool Loaded() const { return !refusal; }
};

// Reads a tab-delimited event data file into the state. The whole file is read and checked
// first: a refused file leaves the state exactly as it was.
ReadDataResult ReadData(AnalysisState& state, const runtime::FolderItem& file, bool integerData);
ReadDataResult ReadData(AnalysisState& state, runtime::TextInputStream& stream, bool integerData);

} // namespace analysis
