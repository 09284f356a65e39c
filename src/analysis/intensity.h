#pragma once

#include "analysis/state.h"
#include "runtime/file.h"

#include <optional>
#include <string>

namespace analysis {

// What reading an intensity file gives: a refusal (the state unchanged), or the cumulative
// intensity, with coversRecord false when the file ended before the record did.
struct ReadIntensityResult {
    std::optional<std::string> refusal;
    bool coversRecord = true;
    Array1<double> I_val; // made apart from the state, until AdoptIntensity

    bool Loaded() const { return !refusal; }
};

inline constexpr const char* kIntensityTooShort =
    "'Intensity' file does not cover length of record";

// Reads one intensity per unit of the record length (field 2 of the lines after the header) as
// running sums, I_val(0) = 0, into the result; the state is only read. Units the file does not
// reach get 0.
ReadIntensityResult PrepareIntensity(const AnalysisState& state, const runtime::FolderItem& file);
ReadIntensityResult PrepareIntensity(const AnalysisState& state, runtime::TextInputStream& stream);

// Takes the intensity read into the state: I_val and I_n. It only moves, so it cannot fail.
void AdoptIntensity(AnalysisState& state, ReadIntensityResult& read) noexcept;

// PrepareIntensity, then AdoptIntensity when the file is read: a refused file leaves I_val and
// I_n as they were.
ReadIntensityResult ReadIntensity(AnalysisState& state, const runtime::FolderItem& file);
ReadIntensityResult ReadIntensity(AnalysisState& state, runtime::TextInputStream& stream);

} // namespace analysis
