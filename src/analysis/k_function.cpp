#include "analysis/k_function.h"

#include "analysis/k_kernels.h"
#include "analysis/parallel.h"
#include "runtime/background.h"
#include "runtime/text.h"

namespace analysis {

namespace {

using runtime::Str;

std::string recordName(const AnalysisState& state, std::int32_t i) {
    return state.Name(i).empty() ? Str(i + 1) : state.Name(i);
}

std::optional<std::string> recordRefusal(const AnalysisState& state, std::int32_t model) {
    if (IsOneSided(model) && state.Gn > 1)
        return kOnlyTwoRecords;
    if (IsBivariate(model) && state.Gn < 1)
        return "The bivariate models need at least two records.";
    if (!IsBivariate(model))
        return std::nullopt;
    const std::int32_t lastUsed = IsOneSided(model) ? 1 : state.Gn;
    for (std::int32_t i = 0; i <= lastUsed; ++i)
        if (state.n(i) < 0)
            return "Record \"" + recordName(state, i) + "\" has no events.";
    return std::nullopt;
}

std::optional<std::string> stepRefusal(const AnalysisState& state, std::string_view stepText,
                                       bool integerData) {
    const auto step = runtime::ParseNumber(stepText);
    if (!step || !(*step > 0.0))
        return "Step size must be a positive number.";
    const double classes = ClassCount(state, *step, integerData);
    if (classes < 1.0)
        return "Step size must not exceed half the record length (" + Str(double(state.alen) / 2) +
               ").";
    if (classes > kMostDistanceClasses)
        return "Step size is too small: it would make " + Str(classes) +
               " distance classes (at most 1000000).";
    return std::nullopt;
}

// The observed estimate runs once on the event-loop thread: large ones share their classes among
// all cores while the window keeps painting.
KernelThreads observedThreads(const AnalysisState& state) {
    std::int64_t events = 0;
    for (std::int32_t i = 0; i <= state.Gn; ++i)
        events += std::int64_t(state.n(i)) + 1;
    constexpr std::int64_t kWorthSharing = std::int64_t(1) << 20;
    if (events * state.nh < kWorthSharing)
        return {};
    return {WorkerCount(state.nh)};
}

KTable resultRows(const AnalysisState& state, double lDivisor) {
    KTable rows;
    rows.reserve(state.nh);
    for (std::int32_t t = 1; t <= state.nh; ++t) {
        const double khat = state.khat(t);
        rows.push_back({state.h(t), khat, khat / lDivisor - state.h(t)});
        runtime::RuntimeBackgroundTask();
    }
    return rows;
}

} // namespace

std::optional<std::string> KRunRefusal(const AnalysisState& state, std::string_view stepText,
                                       bool integerData, std::int32_t model) {
    if (auto refusal = recordRefusal(state, model))
        return refusal;
    return stepRefusal(state, stepText, integerData);
}

KTable do_kr(AnalysisState& state) {
    KScratch scratch;
    state.khat(0) = 0.0;
    BidirectionalK(ViewOf(state.X, state.n, state.Gn), state.alen, GridOf(state), scratch,
                   state.Ka.row(0), std::size_t(state.Ka.Ubound2()) + 1, state.khat.data(),
                   observedThreads(state));
    return resultRows(state, 2.0);
}

KTable do_foreback(AnalysisState& state, const KOptions& options) {
    KScratch scratch;
    state.khat(0) = 0.0;
    OneSidedK(ViewOf(state.X, state.n, state.Gn), state.alen, GridOf(state), options.model, scratch,
              state.Ka.row(0), state.khat.data(), observedThreads(state));
    return resultRows(state, 1.0);
}

KTable do_univariate(AnalysisState&) {
    return {};
}

} // namespace analysis
