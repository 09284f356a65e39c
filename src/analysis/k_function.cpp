/*
 * Checks whether a K run may go ahead and estimates the K function on a distance grid. KRunRefusal
 * checks things in a fixed order: the records the model needs, the record length, the step, and
 * then the memory and work cost. Each check may assume the ones before it passed. The estimators
 * hand the events to the kernels, either on the state's grid (do_kr, do_foreback) or on a grid
 * built apart (EstimateK). Each then turns khat into rows of t, Khat and Lhat.
 */
#include "analysis/k_function.h"

#include "analysis/k_kernels.h"
#include "analysis/limits.h"
#include "analysis/refusal.h"
#include "runtime/background.h"
#include "runtime/text.h"

namespace analysis {

namespace {

using runtime::Str;

std::string recordName(const AnalysisState& state, std::int32_t i) {
    // A record with an empty name is shown by its 1-based number, so record 0 reads as "1".
    return state.Name(i).empty() ? Str(i + 1) : state.Name(i);
}

std::optional<std::string> recordRefusal(const AnalysisState& state, std::int32_t model) {
    // Gn is the last record index, so Gn > 1 means three or more records, and Gn < 1 below means
    // only one.
    if (IsOneSided(model) && state.Gn > 1)
        return kOnlyTwoRecords;
    if (IsBivariate(model) && state.Gn < 1)
        return "The bivariate models need at least two records.";
    if (!IsBivariate(model))
        return std::nullopt;
    // The one-sided models read only records 0 and 1, so later records are not checked.
    const std::int32_t lastUsed = IsOneSided(model) ? 1 : state.Gn;
    for (std::int32_t i = 0; i <= lastUsed; ++i)
        if (state.n(i) < 0)
            return "Record " + Quoted(recordName(state, i)) + " has no events.";
    return std::nullopt;
}

std::optional<std::string> stepRefusal(const AnalysisState& state, std::string_view stepText,
                                       bool integerData) {
    const auto step = runtime::ParseNumber(stepText);
    if (!step || !(*step > 0.0))
        return "Step size must be a positive number.";
    // Example: alen = 100, step = 3 and integer data give Floor(50 / 3) + 1 = 17 classes.
    const double classes = ClassCount(state, *step, integerData);
    if (classes < 1.0)
        return "Step size must not exceed half the record length (" + Str(double(state.alen) / 2) +
               ").";
    if (classes > kMostDistanceClasses)
        return "Step size is too small: it would make " + CountText(classes) +
               " distance classes (at most " + CountText(kMostDistanceClasses) + ").";
    return std::nullopt;
}

std::optional<std::string> costRefusal(const AnalysisState& state, std::string_view stepText,
                                       bool integerData, std::int32_t model) {
    // stepRefusal has already accepted this text as a positive number, and the class count is
    // already within kMostDistanceClasses, so the conversion to Int32 below cannot overflow.
    const double step = runtime::Val(stepText);
    const MemoryBudget budget = CurrentMemoryBudget();
    const KRunPlan plan =
        PlanKRun(state, std::int32_t(ClassCount(state, step, integerData)), model, budget);
    const std::string task = "The K function at step size " + Str(step);
    const char* remedy = IsOneSided(model) || state.Gn < 2
                             ? "choose a larger step size"
                             : "choose a larger step size or load fewer records";
    // The memory bound is checked before the work bound, so a run that breaks both is refused for
    // its memory.
    if (auto refusal = MemoryRefusal(plan.bytes, task, remedy, budget))
        return refusal;
    return WorkRefusal(plan.steps, task, remedy);
}

KTable resultRows(std::int32_t nh, const Array1<double>& h, const Array1<double>& khat,
                  double lDivisor) {
    KTable rows;
    rows.reserve(nh);
    for (std::int32_t t = 1; t <= nh; ++t) {
        // Lhat = Khat / lDivisor - t, where lDivisor is 2 for the bidirectional count and 1 for
        // the one-sided ones.
        rows.push_back({h(t), khat(t), khat(t) / lDivisor - h(t)});
        runtime::RuntimeBackgroundTask();
    }
    return rows;
}

// The estimators on a grid and its arrays, which may be the state's own or a new grid's. A
// large estimate shares its classes among all cores while the window keeps painting; the plan
// gives its kernel as large a table as the memory budget allows.
KTable bidirectional(const AnalysisState& state, std::int32_t nh, const Array1<double>& h,
                     Array1<double>& khat, Array2<double>& Ka) {
    const KRunPlan plan = PlanKRun(state, nh, kBidirectional);
    KScratch scratch;
    scratch.LimitTable(plan.tableEntries);
    // Class 0 is not a distance class; it is set to 0 before the kernel fills classes 1 to nh.
    khat(0) = 0.0;
    // Ka is passed as its first row, together with the row length Ubound2 + 1, so the kernel can
    // reach each record's row.
    BidirectionalK(ViewOf(state.X, state.n, state.Gn), state.alen, {h.data(), nh}, scratch,
                   Ka.row(0), std::size_t(Ka.Ubound2()) + 1, khat.data(), {plan.threads});
    return resultRows(nh, h, khat, 2.0);
}

KTable oneSided(const AnalysisState& state, std::int32_t model, std::int32_t nh,
                const Array1<double>& h, Array1<double>& khat, Array2<double>& Ka) {
    const KRunPlan plan = PlanKRun(state, nh, model);
    KScratch scratch;
    khat(0) = 0.0;
    OneSidedK(ViewOf(state.X, state.n, state.Gn), state.alen, {h.data(), nh}, model, scratch,
              Ka.row(0), khat.data(), {plan.threads});
    return resultRows(nh, h, khat, 1.0);
}

} // namespace

std::optional<std::string> KRunRefusal(const AnalysisState& state, std::string_view stepText,
                                       bool integerData, std::int32_t model) {
    if (auto refusal = recordRefusal(state, model))
        return refusal;
    // Checked before the step, because with a record length of 0 every step would fail with a
    // misleading message about half the record length.
    if (state.alen == 0)
        return ZeroRecordLength("The");
    if (auto refusal = stepRefusal(state, stepText, integerData))
        return refusal;
    return costRefusal(state, stepText, integerData, model);
}

// Uses the state's own grid, so hvector must have run for the current record length and step.
KTable do_kr(AnalysisState& state) {
    return bidirectional(state, state.nh, state.h, state.khat, state.Ka);
}

KTable do_foreback(AnalysisState& state, const KOptions& options) {
    return oneSided(state, options.model, state.nh, state.h, state.khat, state.Ka);
}

KTable do_univariate(AnalysisState&) {
    return {};
}

// The estimate goes into the grid's arrays; the caller makes it current with SwapGrid, so a
// failure during the run leaves the state's grid unchanged.
KTable EstimateK(const AnalysisState& state, KGrid& grid, std::int32_t model) {
    if (model == kBidirectional)
        return bidirectional(state, grid.nh, grid.h, grid.khat, grid.Ka);
    if (IsOneSided(model))
        return oneSided(state, model, grid.nh, grid.h, grid.khat, grid.Ka);
    return {};
}

} // namespace analysis
