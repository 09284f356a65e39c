// The results table with 100,000 rows of 11 columns: filling it as the analyses do (a row,
// then its cells) with the view attached, and copying it all as "Copy" does.

#include "framework/listbox.h"

#include "app/application.h"
#include "framework/dialogs.h"
#include "framework/event_loop.h"
#include "runtime/background.h"
#include "runtime/text.h"
#include "ui/window1.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kRows = 100'000;
constexpr int kColumns = 11;

// The real application, started once, offscreen.
ui::Window1& mainWindow() {
    static ui::Window1* window = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_listbox";
        static char* argv[] = {name, nullptr};
        framework::RuntimeInit(argc, argv, {"Tolvex", "bench"});
        framework::SetDialogHost(std::make_unique<framework::ScriptedDialogHost>());
        app::initialize();
        framework::_RunFrameworkInitialization(framework::Delegate::Action(app::_Startup));
        return &ui::shared::Window1();
    }();
    return *window;
}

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
    auto& table = mainWindow().ControlByName<framework::Listbox>("OutBox");
    cellTexts();
    for (auto _ : state)
        fill(table);
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_FillTable)->Unit(benchmark::kMillisecond);

void BM_CopyTable(benchmark::State& state) {
    ui::Window1& window = mainWindow();
    fill(window.ControlByName<framework::Listbox>("OutBox"));
    for (auto _ : state)
        window._EditCopy_Action();
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_CopyTable)->Unit(benchmark::kMillisecond);

void BM_FillAndCopyTable(benchmark::State& state) {
    ui::Window1& window = mainWindow();
    auto& table = window.ControlByName<framework::Listbox>("OutBox");
    cellTexts();
    for (auto _ : state) {
        fill(table);
        window._EditCopy_Action();
    }
}
BENCHMARK(BM_FillAndCopyTable)->Unit(benchmark::kMillisecond);

} // namespace
