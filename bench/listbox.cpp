// The results table with 100,000 rows of 11 columns: filling it a row, then its cells at a time
// or all rows in one step, with the view attached, and copying it all as "Copy" does; and a
// million rows of a fine K table shown with its columns fitted to their widest texts, and one
// repaint of its visible rows; and a smoother table of thousands of record columns.

#include "framework/listbox.h"

#include "runtime/background.h"
#include "runtime/text.h"
#include "support/offscreen_application.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kRows = 100'000;
constexpr int kColumns = 11;

// Cell texts as the analyses write them: numbers in the one text form.
const std::vector<std::string>& cellTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made;
        for (int row = 0; row < kRows; ++row)
            made.push_back(runtime::Str(row * 0.123456789));
        return made;
    }();
    return texts;
}

void fill(framework::Listbox& table) {
    const auto& texts = cellTexts();
    table.DeleteAllRows();
    table.SetColumnCount(kColumns);
    for (int row = 0; row < kRows; ++row) {
        table.AddRow(std::to_string(row));
        for (int column = 1; column < kColumns; ++column) {
            table.SetCell(row, column, texts[static_cast<std::size_t>(row)]);
            runtime::RuntimeBackgroundTask();
        }
    }
    QCoreApplication::processEvents(); // the view learns of the rows
}

void BM_FillTable(benchmark::State& state) {
    auto& table = bench_support::OffscreenMainWindow().ControlByName<framework::Listbox>("OutBox");
    cellTexts();
    for (auto _ : state)
        fill(table);
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_FillTable)->Unit(benchmark::kMillisecond);

// The same table handed over in one step (Listbox::AddRows); making the rows is timed too.
void BM_FillTableInOneStep(benchmark::State& state) {
    auto& table = bench_support::OffscreenMainWindow().ControlByName<framework::Listbox>("OutBox");
    const auto& texts = cellTexts();
    for (auto _ : state) {
        std::vector<std::vector<std::string>> rows(kRows);
        for (int row = 0; row < kRows; ++row) {
            rows[row].push_back(std::to_string(row));
            rows[row].insert(rows[row].end(), kColumns - 1, texts[static_cast<std::size_t>(row)]);
        }
        table.DeleteAllRows();
        table.SetColumnCount(kColumns);
        table.AddRows(std::move(rows));
        QCoreApplication::processEvents(); // the view learns of the rows
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_FillTableInOneStep)->Unit(benchmark::kMillisecond);

// The rows are made outside the timing; handing them over, finding each column's widest texts
// and fitting the columns to them is timed.
void BM_ShowAMillionKRows(benchmark::State& state) {
    constexpr int kMillion = 1'000'000;
    auto& table = bench_support::OffscreenMainWindow().ControlByName<framework::Listbox>("OutBox");
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::vector<std::string>> rows(kMillion);
        for (int row = 0; row < kMillion; ++row)
            rows[row] = {std::to_string(row), runtime::Str(row * 1.2345678901),
                         runtime::Str(row * -0.000123456789)};
        table.DeleteAllRows();
        table.SetColumnCount(5);
        state.ResumeTiming();
        table.AddRows(std::move(rows));
        QCoreApplication::processEvents(); // the view learns of the rows and fits the columns
        benchmark::DoNotOptimize(table.ColumnWidth(1));
    }
    state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_ShowAMillionKRows)->Unit(benchmark::kMillisecond);

// A K table after simulations, real-valued data at a fine step: distances, then estimates and
// envelopes of every magnitude from 1e-05 up, in columns too narrow for their texts.
std::vector<std::vector<std::string>> kRowsWithEnvelopes(int count) {
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        const double t = (row + 1) * 0.001, khat = t * (1.82748538011696 + 1e-5 * row);
        rows[row] = {runtime::Str(t), runtime::Str(khat / (row % 7 == 0 ? 100 : 1)),
                     runtime::Str(-0.00312345678901 * (row % 11)), runtime::Str(khat * 0.87654321),
                     runtime::Str(khat * 1.23456789e3)};
    }
    return rows;
}

// Painting is proportional to the rows in view, whatever the length of the table.
void BM_RepaintTheVisibleRowsOfAMillionKRows(benchmark::State& state) {
    auto& table = bench_support::OffscreenMainWindow().ControlByName<framework::Listbox>("OutBox");
    table.DeleteAllRows();
    table.SetColumnCount(5);
    table.AddRows(kRowsWithEnvelopes(1'000'000));
    QCoreApplication::processEvents(); // the view learns of the rows and fits the columns
    QWidget& rows = *table.View().viewport();
    QPixmap canvas(rows.size());
    for (auto _ : state)
        rows.render(&canvas);
    state.SetItemsProcessed(state.iterations() * table.View().rowAt(rows.height() - 1) *
                            table.ColumnCount());
}
BENCHMARK(BM_RepaintTheVisibleRowsOfAMillionKRows)->Unit(benchmark::kMicrosecond);

// A smoother table of many records replaced as the window replaces it, headings and rows in one
// step (Listbox::ReplaceAll); the columns are fitted once, however many headings.
void BM_ReplaceATableOfThreeThousandColumns(benchmark::State& state) {
    constexpr int kWide = 3001, kWideRows = 1000;
    auto& table = bench_support::OffscreenMainWindow().ControlByName<framework::Listbox>("OutBox");
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::vector<std::string>> rows(kWideRows);
        for (int row = 0; row < kWideRows; ++row)
            rows[row].assign(kWide, runtime::Str(row * 0.0123456789));
        std::vector<std::string> headings(kWide);
        for (int column = 0; column < kWide; ++column)
            headings[column] = "Site " + std::to_string(column);
        state.ResumeTiming();
        table.ReplaceAll(std::move(headings), std::move(rows));
        QCoreApplication::processEvents(); // the view learns of the rows and fits the columns
    }
    state.SetItemsProcessed(state.iterations() * kWide * kWideRows);
}
BENCHMARK(BM_ReplaceATableOfThreeThousandColumns)->Unit(benchmark::kMillisecond);

void BM_CopyTable(benchmark::State& state) {
    ui::Window1& window = bench_support::OffscreenMainWindow();
    fill(window.ControlByName<framework::Listbox>("OutBox"));
    for (auto _ : state)
        window._EditCopy_Action();
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_CopyTable)->Unit(benchmark::kMillisecond);

void BM_FillAndCopyTable(benchmark::State& state) {
    ui::Window1& window = bench_support::OffscreenMainWindow();
    auto& table = window.ControlByName<framework::Listbox>("OutBox");
    cellTexts();
    for (auto _ : state) {
        fill(table);
        window._EditCopy_Action();
    }
}
BENCHMARK(BM_FillAndCopyTable)->Unit(benchmark::kMillisecond);

} // namespace
