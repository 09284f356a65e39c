#pragma once

#include "analysis/state.h"

#include <cstdint>

namespace analysis {

// The items of the model menu, in menu order.
enum KModel : std::int32_t {
    kUnivariate = 0,
    kBidirectional = 1,
    kForward = 2,
    kBackward = 3,
};

// The one-sided models pair record 0 with record 1 alone.
inline bool IsOneSided(std::int32_t model) {
    return model == kForward || model == kBackward;
}

// Every model but the univariate one pairs the events of different records.
inline bool IsBivariate(std::int32_t model) {
    return model == kBidirectional || IsOneSided(model);
}

// The refusal of a one-sided model on more than two records, by the K run and the simulations.
inline constexpr const char* kOnlyTwoRecords = "This model uses only two records";

// The options of one K run, read from the window once, before the run.
struct KOptions {
    double step = 1.0;                   // "Step size", already checked to be a positive number
    bool integerData = false;            // "Data are integers"
    std::int32_t model = kBidirectional; // index of the chosen model
};

// The distance grid and the arrays of the estimates on it: what a K run replaces in the state.
struct KGrid {
    std::int32_t nh = 0;
    double Dmax = 0.0;
    Array1<double> h;
    Array1<double> khat;
    Array2<double> Ka;
};

// The grid that hvector builds, made apart from the state so that a run that fails on the way
// leaves the state's grid as it was.
KGrid MakeGrid(const AnalysisState& state, const KOptions& options);

// Exchanges the grid with the state's own; cannot fail.
void SwapGrid(AnalysisState& state, KGrid& grid) noexcept;

// Rebuilds the distance grid from the record length and the step: nh, Dmax, h, and the bounds
// of khat and Ka. Integer data get a first class for the distance 0 alone.
void hvector(AnalysisState& state, const KOptions& options);

// The number of classes hvector makes for this step, as a Double so that a step far too small
// still gives a finite, comparable count.
double ClassCount(const AnalysisState& state, double step, bool integerData);

// The distance class of a distance: the first t from 1 with h(t) >= d. A distance beyond Dmax
// belongs to no class and gives nh + 1.
std::int32_t find_place(const AnalysisState& state, double d);

// The distance from x to the nearer end of a record of length alen; negative outside the record.
inline double NearerEndDistance(std::int32_t alen, double x) {
    return double(alen) * 0.5 < x ? double(alen) - x : x;
}

// The weight of a pair whose focal event lies at x and whose distance is d: 2.0 when the nearer
// end of the record is closer to the focal event than d, otherwise 1.0.
double edge_correction(const AnalysisState& state, double x, double d);

} // namespace analysis
