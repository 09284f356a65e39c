/*
 * Builds a table of smoothed event frequencies for each record of an analysis state, one column
 * per record. For each record, Run's two work arrays are cleared, then events are counted in a
 * window around each grid position, with a correction near either end of the span. The counts are
 * then averaged with tricube weights over the neighbouring grid positions, so the steps must run
 * in the order clear, count, smooth. Every loop walks the grid by adding the step again and again,
 * so each one visits exactly the same positions.
 */
#include "reference/smoother.h"

#include "runtime/math.h"

namespace reference {

namespace {

using analysis::AnalysisState;
using runtime::Abs;
using runtime::Array1;
using runtime::Min;
using runtime::Pow;
using runtime::ToInt32;

// The inputs and the work arrays of one run.
struct Run {
    Run(const AnalysisState& state_, double win, double step_)
        : state(state_), alen(state_.alen), step(step_), nsteps(alen / step), hw(win / 2.0) {
        // Slots run from 0 to nsteps+2 as a whole number. Grid positions fill the slots from 1, so
        // slot 0 is never filled.
        counts.Redim(ToInt32(nsteps + 2.0));
        smoothed.Redim(ToInt32(nsteps + 2.0));
    }

    const AnalysisState& state;
    double alen;
    double step;
    double nsteps;
    double hw;
    Array1<double> counts;
    Array1<double> smoothed;
};

// Uses the same accumulating loop as the others, so the table gets exactly as many rows as there
// are values written into it.
std::int32_t countRows(const Run& run) {
    std::int32_t rows = 0;
    for (double t = run.step; t <= run.alen; t = t + run.step)
        rows = rows + 1;
    return rows;
}

void clear(Run& run) {
    for (std::int32_t i = 0; i <= run.nsteps + 2.0; i = i + 1) {
        run.counts(i) = 0.0;
        run.smoothed(i) = 0.0;
    }
}

void countWindows(Run& run, std::int32_t g) {
    std::int32_t i = 1;
    for (double t = run.step; t <= run.alen; t = t + run.step) {
        for (double k = 0.0; k <= run.state.n(g); k = k + 1.0) {
            const double x = run.state.X(g, ToInt32(k));
            if (t - run.hw < x && x < t + run.hw)
                run.counts(i) = run.counts(i) + 1.0;
        }
        // Near either end of the span the count is scaled. With hw 10 and t 2, m is 2 and the
        // factor is 10 / (2 + 5), about 1.43.
        const double m = Min(t, run.alen - t);
        if (m < run.hw)
            run.counts(i) = (run.counts(i) * run.hw) / (m + run.hw / 2.0);
        i = i + 1;
    }
}

void smooth(Run& run) {
    std::int32_t i = 1;
    for (double t = run.step; t <= run.alen; t = t + run.step) {
        double wsum = 0.0;
        for (double k = 1.0; k <= run.nsteps; k = k + 1.0) {
            const double tk = k * run.step;
            if (t - run.hw < tk && tk < t + run.hw) {
                const double u = Abs(t - tk) / run.hw;
                // Tricube weight: a grid point 5 away with hw 10 gives u 0.5 and w = 0.875 cubed,
                // about 0.67. Points near the window's edge get almost nothing.
                const double w = Pow(1.0 - Pow(u, 3.0), 3.0);
                run.smoothed(i) = run.smoothed(i) + w * run.counts(ToInt32(k));
                wsum = wsum + w;
            }
        }
        run.smoothed(i) = wsum == 0.0 ? 0.0 : run.smoothed(i) / wsum;
        i = i + 1;
    }
}

} // namespace

analysis::SmootherTable smoother_Action(const AnalysisState& state, double win, double step) {
    Run run(state, win, step);

    analysis::SmootherTable table;
    table.headings.push_back("t");
    for (std::int32_t c = 1; c <= state.Gn + 1; c = c + 1)
        table.headings.push_back(state.Name(c - 1));
    // These are upper bounds: rows 0 to count-1, column 0 for t and columns 1 to Gn+1 for the
    // records.
    table.cells.Redim(countRows(run) - 1, state.Gn + 1);
    std::int32_t r = 0;
    for (double t = run.step; t <= run.alen; t = t + run.step) {
        table.cells(r, 0) = t;
        r = r + 1;
    }

    for (std::int32_t g = 0; g <= state.Gn; g = g + 1) {
        clear(run);
        countWindows(run, g);
        smooth(run);
        r = 0;
        for (double t = run.step; t <= run.alen; t = t + run.step) {
            table.cells(r, g + 1) = run.smoothed(r + 1);
            r = r + 1;
        }
    }
    return table;
}

} // namespace reference
