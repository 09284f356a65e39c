// The K function: the distance grid, the edge weight and the observed estimators, read from the
// window's controls and written to the results table.

#include "analysis/distance_grid.h"
#include "analysis/k_function.h"
#include "framework/button_controls.h"
#include "framework/dialogs.h"
#include "framework/listbox.h"
#include "framework/text_controls.h"
#include "runtime/background.h"
#include "runtime/text.h"
#include "ui/window1.h"

namespace ui {

namespace {

constexpr const char* kKHeadings[] = {"t", "Khat", "Lhat", "Lower Env", "Upper Env"};

std::int32_t selectedModel(const Window1& window) {
    return window.ControlByName<framework::PopupMenu>("Form_Popup").ListIndex();
}

std::string stepText(const Window1& window) {
    return window.ControlByName<framework::EditField>("stepsize").Text();
}

bool integerData(const Window1& window) {
    return window.ControlByName<framework::CheckBox>("IntegerBox").Value();
}

// The options of a K run as the controls hold them now. K12_Action has refused every step
// that is not a positive number before the grid or an estimator reads it.
analysis::KOptions readKOptions(const Window1& window) {
    return {runtime::ParseNumber(stepText(window)).value_or(0.0), integerData(window),
            selectedModel(window)};
}

// The five headings, then one row per distance class; the table has no rows yet.
void writeKTable(const Window1& window, const analysis::KTable& rows) {
    auto& table = window.ControlByName<framework::Listbox>("OutBox");
    for (std::int32_t column = 0; column < 5; ++column)
        table.SetHeading(column, kKHeadings[column]);
    for (const analysis::KRow& row : rows) {
        const std::int32_t at = table.ListCount();
        table.AddRow("");
        table.SetCell(at, 0, runtime::Str(row.t));
        table.SetCell(at, 1, runtime::Str(row.Khat));
        table.SetCell(at, 2, runtime::Str(row.Lhat));
        runtime::RuntimeBackgroundTask();
    }
}

} // namespace

// A refused run shows why and changes nothing: neither the table, nor the grid, nor the buttons.
// Any other run replaces the table with the selected model's rows (none for the univariate
// model) and lets the simulations start.
void Window1::K12_Action() {
    const std::int32_t model = selectedModel(*this);
    if (const auto refusal =
            analysis::KRunRefusal(*this, stepText(*this), integerData(*this), model)) {
        framework::MsgBox(*refusal);
        return;
    }
    auto& table = ControlByName<framework::Listbox>("OutBox");
    table.DeleteAllRows();
    table.SetColumnCount(5);
    kTableModel_.reset();
    hvector();
    switch (model) {
    case analysis::kUnivariate:
        do_univariate();
        break;
    case analysis::kBidirectional:
        do_kr();
        kTableModel_ = model;
        break;
    case analysis::kForward:
    case analysis::kBackward:
        do_foreback();
        kTableModel_ = model;
        break;
    default:
        break;
    }
    ControlByName<framework::PushButton>("EnvK12").SetEnabled(true);
}

void Window1::hvector() {
    analysis::hvector(*this, readKOptions(*this));
}

std::int32_t Window1::find_place(double d) {
    return analysis::find_place(*this, d);
}

void Window1::do_kr() {
    writeKTable(*this, analysis::do_kr(*this));
}

double Window1::edge_correction(double x, double d) {
    return analysis::edge_correction(*this, x, d);
}

// Writes nothing, not even the headings.
void Window1::do_univariate() {
    analysis::do_univariate(*this);
}

void Window1::do_foreback() {
    writeKTable(*this, analysis::do_foreback(*this, readKOptions(*this)));
}

} // namespace ui
