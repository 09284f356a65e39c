// The smoothed event frequencies in the results table.

#include "analysis/smoother.h"
#include "framework/dialogs.h"
#include "runtime/text.h"
#include "ui/results_table.h"
#include "ui/window1_lookup.h"

namespace ui {

// Reads the window width and the step once. Settings the smoother refuses are reported in one
// message and change nothing. Otherwise the whole table is computed and formatted before the
// results table is touched, then replaces it (rows, columns and headings), and "Run
// simulations" stays disabled until the next "K function" run.
void Window1::smoother_Action() {
    runAlone("compute the smoothed frequencies", [this] {
        const std::string windowText = FieldText(*this, "WinBox");
        const std::string stepText = FieldText(*this, "IntBox");
        if (const auto refusal = analysis::CheckSmootherInput(*this, windowText, stepText)) {
            framework::MsgBox(*refusal);
            return;
        }
        const analysis::SmootherTable table =
            analysis::smoother_Action(*this, runtime::Val(windowText), runtime::Val(stepText));
        ResultsTable(*this).ReplaceAll(table.headings, CellTexts(table.cells));
        kTableModel_.reset();
        SetEnabled(*this, "EnvK12", false);
    });
}

} // namespace ui
