#include "analysis/distance_grid.h"

#include "runtime/background.h"
#include "runtime/math.h"

#include <algorithm>
#include <utility>

namespace analysis {

namespace {

double halfLength(const AnalysisState& state) {
    return double(state.alen) * 0.5;
}

} // namespace

double ClassCount(const AnalysisState& state, double step, bool integerData) {
    const double classes = runtime::Floor(halfLength(state) / step);
    return integerData ? classes + 1.0 : classes;
}

KGrid MakeGrid(const AnalysisState& state, const KOptions& options) {
    const double s = options.step;
    KGrid grid;
    grid.Dmax = halfLength(state);
    grid.nh = runtime::ToInt32(runtime::Floor(grid.Dmax / s));
    grid.Dmax = s * double(grid.nh);
    // The integer grid shifts every limit up one class to make room for the distance 0.
    const std::int32_t shift = options.integerData ? 1 : 0;
    const std::int32_t classes = grid.nh + shift;
    // As Redim would leave the state's arrays: what an estimator does not write stays.
    grid.h = state.h.Resized(classes);
    grid.khat = state.khat.Resized(classes);
    grid.Ka = state.Ka.Resized(state.Gn, classes);
    if (options.integerData)
        grid.h(1) = 0.0;
    for (std::int32_t t = 1; t <= grid.nh; ++t) {
        grid.h(t + shift) = double(t) * s;
        runtime::RuntimeBackgroundTask();
    }
    grid.nh = classes;
    return grid;
}

void SwapGrid(AnalysisState& state, KGrid& grid) noexcept {
    std::swap(state.nh, grid.nh);
    std::swap(state.Dmax, grid.Dmax);
    std::swap(state.h, grid.h);
    std::swap(state.khat, grid.khat);
    std::swap(state.Ka, grid.Ka);
}

void hvector(AnalysisState& state, const KOptions& options) {
    KGrid grid = MakeGrid(state, options);
    SwapGrid(state, grid);
}

std::int32_t find_place(const AnalysisState& state, double d) {
    // h ascends, so the first limit that is not below d is found by bisection.
    const double* first = state.h.data() + 1;
    const double* last = first + state.nh;
    const double* found =
        std::partition_point(first, last, [d](double limit) { return limit < d; });
    return std::int32_t(found - first) + 1;
}

double edge_correction(const AnalysisState& state, double x, double d) {
    const double w = NearerEndDistance(state.alen, x) < d ? 0.5 : 1.0;
    return 1.0 / w;
}

} // namespace analysis
