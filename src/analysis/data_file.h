#pragma once

#include "analysis/state.h"
#include "runtime/file.h"

#include <optional>
#include <string>
#include <vector>

namespace analysis {

// What a data file loads, made apart from the state: the header's values, the record length, the
// new event table with its counts and names, and the simulation twin of the table at its new
// bounds (holding what the old one held where the indexes survive).
struct LoadedRecords {
    std::int32_t Gn = -1;
    double startyear = 0.0;
    double endyear = 0.0;
    std::int32_t alen = 0;
    Array1<std::int32_t> n;
    Array2<double> X;
    Array2<double> Xsim;
    Array1<std::string>
        Name; // the names of records 0 to Gn; the old names past Gn join at adoption
};

// What reading an event data file gives: either the load with its log rows ("Record length = N",
// then "NAME: COUNT events" per record) or the one sentence that says why the file was refused.
struct ReadDataResult {
    std::optional<std::string> refusal;
    std::vector<std::string> logRows;
    LoadedRecords records;

    bool Loaded() const { return !refusal; }
};

// Reads and checks the whole file and makes what it loads; the state is only read (for the
// arrays whose old elements a load keeps). Running out of memory on the way raises
// std::bad_alloc.
ReadDataResult PrepareData(const AnalysisState& state, const runtime::FolderItem& file,
                           bool integerData);
ReadDataResult PrepareData(const AnalysisState& state, runtime::TextInputStream& stream,
                           bool integerData);

// Takes a prepared load into the state. It only moves what the load made, so it cannot fail.
void AdoptData(AnalysisState& state, LoadedRecords& records) noexcept;

// PrepareData, then AdoptData when the file loads: a refused file, or running out of memory,
// leaves the state exactly as it was.
ReadDataResult ReadData(AnalysisState& state, const runtime::FolderItem& file, bool integerData);
ReadDataResult ReadData(AnalysisState& state, runtime::TextInputStream& stream, bool integerData);

} // namespace analysis
