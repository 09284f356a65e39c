// The smoother's "Run": the fast analysis, alone and as the window runs it, beside the
// step-by-step reference. The literal loops
// visit every event and every smoothing term at every grid position of every record, so their
// work is positions x records x (events + terms); each benchmark reports its time per unit of
// that work ("per_literal_step"), which makes the two comparable across case sizes.

#include "analysis/smoother.h"

#include "framework/listbox.h"
#include "framework/text_controls.h"
#include "reference/event_tables.h"
#include "reference/smoother.h"
#include "runtime/text.h"
#include "support/offscreen_application.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

struct Case {
    std::int32_t alen;
    double win;
    double step;
    std::int32_t records;
    std::int32_t events;
};

// The target case: at most 1 s including filling the table.
constexpr Case kIssue{100'000, 1000, 1, 10, 10'000};
// A tenth of the target case in every dimension, small enough for the reference.
constexpr Case kTenth{10'000, 100, 1, 10, 1'000};
// A step that is not a whole number, so that every weight is computed anew.
constexpr Case kNonWholeStep{100'000, 100, 0.7, 10, 10'000};

analysis::AnalysisState stateFor(const Case& c) {
    return reference::StateWith(reference::UniformRecords(c.records, c.events, c.alen, false, 2024),
                                c.alen);
}

void countLiteralSteps(benchmark::State& bench, const Case& c) {
    const double positions = c.alen / c.step;
    bench.counters["per_literal_step"] = benchmark::Counter(
        positions * c.records * (c.events + positions),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every cell in the text form the results table shows.
std::vector<std::string> cellTexts(const analysis::SmootherTable& table) {
    std::vector<std::string> texts;
    texts.reserve(std::size_t(table.RowCount()) * std::size_t(table.ColumnCount()));
    for (std::int32_t r = 0; r < table.RowCount(); ++r)
        for (std::int32_t c = 0; c < table.ColumnCount(); ++c)
            texts.push_back(runtime::Str(table.cells(r, c)));
    return texts;
}

template <typename Smoother>
void runSmoother(benchmark::State& bench, const Case& c, Smoother smoother) {
    const analysis::AnalysisState state = stateFor(c);
    for (auto _ : bench)
        benchmark::DoNotOptimize(smoother(state, c.win, c.step));
    countLiteralSteps(bench, c);
}

void BM_Fast_Issue(benchmark::State& bench) {
    runSmoother(bench, kIssue, analysis::smoother_Action);
}
BENCHMARK(BM_Fast_Issue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FastWithCellTexts_Issue(benchmark::State& bench) {
    const analysis::AnalysisState state = stateFor(kIssue);
    for (auto _ : bench)
        benchmark::DoNotOptimize(
            cellTexts(analysis::smoother_Action(state, kIssue.win, kIssue.step)));
    countLiteralSteps(bench, kIssue);
}
BENCHMARK(BM_FastWithCellTexts_Issue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CellTexts_Issue(benchmark::State& bench) {
    const auto table = analysis::smoother_Action(stateFor(kIssue), kIssue.win, kIssue.step);
    for (auto _ : bench)
        benchmark::DoNotOptimize(cellTexts(table));
}
BENCHMARK(BM_CellTexts_Issue)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's "Run" as the user meets it: the fields read, the table computed, every cell
// formatted, the results table replaced and its rows handed to the view.
void BM_WindowRun_Issue(benchmark::State& bench) {
    ui::Window1& window = bench_support::OffscreenMainWindow();
    static_cast<analysis::AnalysisState&>(window) = stateFor(kIssue);
    window.ControlByName<framework::EditField>("WinBox").SetText(runtime::Str(kIssue.win));
    window.ControlByName<framework::EditField>("IntBox").SetText(runtime::Str(kIssue.step));
    auto& table = window.ControlByName<framework::Listbox>("OutBox");
    for (auto _ : bench) {
        window.smoother_Action();
        QCoreApplication::processEvents(); // the view learns of the rows
    }
    if (table.ListCount() != kIssue.alen || table.ColumnCount() != kIssue.records + 1)
        bench.SkipWithError("the run did not fill the table");
    countLiteralSteps(bench, kIssue);
}
BENCHMARK(BM_WindowRun_Issue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Fast_Tenth(benchmark::State& bench) {
    runSmoother(bench, kTenth, analysis::smoother_Action);
}
BENCHMARK(BM_Fast_Tenth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Reference_Tenth(benchmark::State& bench) {
    runSmoother(bench, kTenth, reference::smoother_Action);
}
BENCHMARK(BM_Reference_Tenth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Fast_NonWholeStep(benchmark::State& bench) {
    runSmoother(bench, kNonWholeStep, analysis::smoother_Action);
}
BENCHMARK(BM_Fast_NonWholeStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
