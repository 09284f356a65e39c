// The K function: the distance grid, the edge weight and the observed estimators, read from the
// window's controls and written to the results table.

#include "analysis/distance_grid.h"
#include "analysis/k_function.h"
#include "framework/dialogs.h"
#include "runtime/text.h"
#include "ui/results_table.h"
#include "ui/window1_lookup.h"

namespace ui {

namespace {

// The options of a K run as the controls hold them now. K12_Action has refused every step
// that is not a positive number before the grid or an estimator reads it.
analysis::KOptions readKOptions(const Window1& window) {
    return {runtime::ParseNumber(FieldText(window, "stepsize")).value_or(0.0),
            Checked(window, "IntegerBox"), SelectedModel(window)};
}

// Replaces the table with the five headings and one row per distance class, whole or not at all.
void writeKTable(const Window1& window, const analysis::KTable& rows) {
    ResultsTable(window).ReplaceAll(KTableHeadings(), CellTexts(rows));
}

} // namespace

// A refused run shows why and changes nothing: neither the table, nor the grid, nor the buttons.
// Any other run replaces the table with the selected model's rows (none for the univariate
// model) and lets the simulations start. The grid (hvector) and the estimate (do_kr,
// do_foreback) are made apart from the state, and the rows formatted, before the table changes,
// whole or not at all, and then the state: a run that fails on the way leaves both as they were.
void Window1::K12_Action() {
    runAlone("compute the K function", [this] {
        const std::int32_t model = SelectedModel(*this);
        if (const auto refusal = analysis::KRunRefusal(*this, FieldText(*this, "stepsize"),
                                                       Checked(*this, "IntegerBox"), model)) {
            framework::MsgBox(*refusal);
            return;
        }
        analysis::KGrid grid = analysis::MakeGrid(*this, readKOptions(*this));
        const analysis::KTable rows = analysis::EstimateK(*this, grid, model);
        if (analysis::IsBivariate(model)) {
            writeKTable(*this, rows);
        } else {
            auto& table = ResultsTable(*this);
            table.SetColumnCount(5);
            table.DeleteAllRows();
        }
        analysis::SwapGrid(*this, grid);
        kTableModel_.reset();
        if (analysis::IsBivariate(model))
            kTableModel_ = model;
        SetEnabled(*this, "EnvK12", true);
    });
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
