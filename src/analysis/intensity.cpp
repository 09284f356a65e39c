#include "analysis/intensity.h"

#include "analysis/refusal.h"
#include "runtime/background.h"
#include "runtime/text.h"

#include <algorithm>
#include <vector>

namespace analysis {

namespace {

// Beyond this the running sums alone would take gigabytes; no real record is this long.
constexpr std::int32_t kLongestIntensityRecord = 100'000'000;

double parseIntensity(const std::string& field, std::int64_t line) {
    const auto value = runtime::ParseNumber(field);
    if (!value)
        throw Refusal{AtLine(line) + ": the intensity \"" + field + "\" is not a number."};
    if (*value < 0)
        throw Refusal{AtLine(line) + ": an intensity must not be negative."};
    return *value;
}

// The intensities of units 1 to alen as the file gives them (fewer when it ends early).
std::vector<double> readUnits(runtime::TextInputStream& stream, std::int32_t alen) {
    std::vector<double> units;
    stream.ReadLine(); // the header names the columns and carries no value
    for (std::int32_t unit = 1; unit <= alen && !stream.Eof(); ++unit) {
        units.push_back(parseIntensity(runtime::NthField(stream.ReadLine(), "\t", 2), unit + 1));
        runtime::RuntimeBackgroundTask();
    }
    if (std::none_of(units.begin(), units.end(), [](double value) { return value > 0; }))
        throw Refusal{"The intensity file gives no unit a positive intensity."};
    return units;
}

void storeRunningSums(AnalysisState& state, const std::vector<double>& units) {
    const std::int32_t alen = state.alen;
    state.I_val.Redim(alen);
    double* sums = state.I_val.data();
    sums[0] = 0.0;
    for (std::int32_t unit = 1; unit <= alen; ++unit) {
        const double value = std::size_t(unit) <= units.size() ? units[unit - 1] : 0.0;
        sums[unit] = value + sums[unit - 1];
        runtime::RuntimeBackgroundTask();
    }
    state.I_n = alen + 1;
}

} // namespace

ReadIntensityResult ReadIntensity(AnalysisState& state, runtime::TextInputStream& stream) {
    if (state.alen > kLongestIntensityRecord)
        return {"The record length " + runtime::Str(state.alen) +
                    " is too long for an intensity file.",
                false};
    std::vector<double> units;
    try {
        units = readUnits(stream, state.alen);
    } catch (const Refusal& refusal) {
        return {refusal.message, false};
    }
    stream.Close();
    storeRunningSums(state, units);
    return {std::nullopt, units.size() == std::size_t(state.alen)};
}

ReadIntensityResult ReadIntensity(AnalysisState& state, const runtime::FolderItem& file) {
    const auto stream = file.OpenAsTextFile();
    if (!stream)
        return {UnreadableFile(file), false};
    return ReadIntensity(state, *stream);
}

} // namespace analysis
