#pragma once

#include "analysis/state.h"
#include "runtime/file.h"

#include <optional>
#include <string>

namespace analysis {

// What reading an intensity file gives: a refusal (the state unchanged), or the cumulative
// intensity stored, with coversRecord false when the file ended before the record did.
struct ReadIntensityResult {
    std::optional<std::string> refusal;
    bool coversRecord = true;

    bool Loaded() const { return !refusal; }
};

inline constexpr const char* kIntensityTooShort =
    "'Intensity' file does not cover length of record";

// Reads one intensity per unit of the record length (field 2 of the lines after the header) into
// I_val as running sums, I_val(0) = 0. Units the file does not reach get 0. A refused file leaves
// I_val and I_n as they were.
ReadIntensityResult ReadIntensity(AnalysisState& state, const runtime::FolderItem& file);
ReadIntensityResult ReadIntensity(AnalysisState& state, runtime::TextInputStream& stream);

} // namespace analysis
