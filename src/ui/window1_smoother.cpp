// The smoothed event frequencies in the results table.

#include "analysis/smoother.h"
#include "framework/button_controls.h"
#include "framework/dialogs.h"
#include "framework/listbox.h"
#include "framework/text_controls.h"
#include "runtime/text.h"
#include "ui/results_table.h"
#include "ui/window1.h"

namespace ui {

// Reads the window width and the step once. Settings the smoother refuses are reported in one
// message and change nothing. Otherwise the whole table is computed and formatted before the
// results table is touched, then replaces it (rows, columns and headings), and "Run
// simulations" stays disabled until the next "K function" run.
void Window1::smoother_Action() {
    const std::string windowText = ControlByName<framework::EditField>("WinBox").Text();
    const std::string stepText = ControlByName<framework::EditField>("IntBox").Text();
    if (const auto refusal = analysis::CheckSmootherInput(*this, windowText, stepText)) {
        framework::MsgBox(*refusal);
        return;
    }
    const analysis::SmootherTable table =
        analysis::smoother_Action(*this, runtime::Val(windowText), runtime::Val(stepText));
    ReplaceTable(ControlByName<framework::Listbox>("OutBox"), table.headings,
                 CellTexts(table.cells));
    kTableModel_.reset();
    ControlByName<framework::PushButton>("EnvK12").SetEnabled(false);
}

} // namespace ui
