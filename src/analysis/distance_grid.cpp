#include "analysis/distance_grid.h"

#include "runtime/background.h"
#include "runtime/math.h"

#include <algorithm>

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

void hvector(AnalysisState& state, const KOptions& options) {
    const double s = options.step;
    state.Dmax = halfLength(state);
    state.nh = runtime::ToInt32(runtime::Floor(state.Dmax / s));
    state.Dmax = s * double(state.nh);
    // The integer grid shifts every limit up one class to make room for the distance 0.
    const std::int32_t shift = options.integerData ? 1 : 0;
    const std::int32_t classes = state.nh + shift;
    state.h.Redim(classes);
    state.khat.Redim(classes);
    state.Ka.Redim(state.Gn, classes);
    if (options.integerData)
        state.h(1) = 0.0;
    for (std::int32_t t = 1; t <= state.nh; ++t) {
        state.h(t + shift) = double(t) * s;
        runtime::RuntimeBackgroundTask();
    }
    state.nh = classes;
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
