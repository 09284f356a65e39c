#include "analysis/intensity.h"

#include "analysis/limits.h"
#include "analysis/refusal.h"
#include "runtime/background.h"
#include "runtime/text.h"

#include <cmath>

namespace analysis {

namespace {

constexpr const char* kTooLargeSum = "The intensity weights add up to too large a number.";

// A file saved as UTF-16, which its header tells, has no field that is a number.
double parseIntensity(const std::string& field, std::int64_t line, bool utf16) {
    const auto value = runtime::ParseNumber(field);
    if (!value && utf16)
        throw Refusal{Utf16Refusal("set")};
    if (!value)
        throw Refusal{AtLine(line) + ": the intensity " + Quoted(field) + " is not a number."};
    if (*value < 0)
        throw Refusal{AtLine(line) + ": an intensity must not be negative."};
    return *value;
}

// Reads the running sums of the units the file reaches into I_val (I_val(0) = 0) and gives how
// many it reached. A sum that no Double holds would make every weighted position NaN.
std::int32_t readRunningSums(runtime::TextInputStream& stream, Array1<double>& I_val) {
    double* sums = I_val.data();
    // The header names the columns and carries no value; it is not kept.
    const bool utf16 = IsUtf16Text(stream.ReadLine());
    std::int32_t unit = 1;
    for (; unit <= I_val.Ubound() && !stream.Eof(); ++unit) {
        const double value =
            parseIntensity(runtime::NthField(stream.ReadLine(), "\t", 2), unit + 1, utf16);
        sums[unit] = value + sums[unit - 1];
        if (std::isinf(sums[unit]))
            throw Refusal{kTooLargeSum};
        runtime::RuntimeBackgroundTask();
    }
    if (!(sums[unit - 1] > 0))
        throw Refusal{"The intensity file gives no unit a positive intensity."};
    return unit - 1;
}

// The units past the end of the file weigh 0: their running sums repeat the last one.
void completeRunningSums(Array1<double>& I_val, std::int32_t reached) {
    double* sums = I_val.data();
    for (std::int32_t unit = reached + 1; unit <= I_val.Ubound(); ++unit) {
        sums[unit] = 0.0 + sums[unit - 1];
        runtime::RuntimeBackgroundTask();
    }
}

ReadIntensityResult refused(std::string message) {
    ReadIntensityResult read;
    read.refusal = std::move(message);
    read.coversRecord = false;
    return read;
}

} // namespace

ReadIntensityResult PrepareIntensity(const AnalysisState& state, runtime::TextInputStream& stream) {
    if (state.alen > kMostIntensityUnits)
        return refused("The record length " + runtime::Str(state.alen) +
                       " is too long for an intensity file (at most " +
                       runtime::Str(kMostIntensityUnits) + " units).");
    if (auto refusal =
            MemoryRefusal(ArrayBytes<double>(state.alen + 1.0),
                          "An intensity file for a record length of " + runtime::Str(state.alen),
                          "load data over a shorter period first"))
        return refused(*refusal);
    ReadIntensityResult read;
    read.I_val.Redim(state.alen);
    std::int32_t reached = 0;
    try {
        reached = readRunningSums(stream, read.I_val);
    } catch (const Refusal& refusal) {
        return refused(refusal.message);
    }
    stream.Close();
    completeRunningSums(read.I_val, reached);
    read.coversRecord = reached == state.alen;
    return read;
}

ReadIntensityResult PrepareIntensity(const AnalysisState& state, const runtime::FolderItem& file) {
    const OpenedFile opened = OpenForReading(file);
    if (!opened.stream)
        return refused(*opened.refusal);
    try {
        return PrepareIntensity(state, *opened.stream);
    } catch (const runtime::FileReadError&) {
        return refused(UnreadableFile(file));
    }
}

void AdoptIntensity(AnalysisState& state, ReadIntensityResult& read) noexcept {
    std::swap(state.I_val, read.I_val);
    state.I_n = state.alen + 1;
}

namespace {

template <typename Source>
ReadIntensityResult prepareAndAdopt(AnalysisState& state, Source& source) {
    ReadIntensityResult read = PrepareIntensity(state, source);
    if (read.Loaded())
        AdoptIntensity(state, read);
    return read;
}

} // namespace

ReadIntensityResult ReadIntensity(AnalysisState& state, runtime::TextInputStream& stream) {
    return prepareAndAdopt(state, stream);
}

ReadIntensityResult ReadIntensity(AnalysisState& state, const runtime::FolderItem& file) {
    return prepareAndAdopt(state, file);
}

} // namespace analysis
