#include "analysis/randomize.h"

#include "runtime/array.h"
#include "runtime/math.h"

#include <algorithm>
#include <numeric>

namespace analysis {

double CircularOffset(double draw, std::int32_t alen, bool integerData) {
    const double length = alen;
    return integerData ? runtime::Floor(draw * (length + 1.0)) : draw * length;
}

void ShiftRecord(const double* events, std::int32_t count, std::int32_t alen, double offset,
                 double* simulated) {
    const double length = alen;
    for (std::int32_t j = 0; j < count; ++j) {
        double y = offset + events[j];
        if (y > length)
            y = y - length;
        simulated[j] = y;
    }
}

namespace {

// The first unit whose running sum reaches u; the position moves linearly through that unit.
// Intensities are never negative, so the sums are sorted and the unit has a positive weight.
double invertCumulativeIntensity(const Array1<double>& sums, double u) {
    const double* first = sums.data();
    const std::int32_t last = sums.Ubound();
    const auto k = static_cast<std::int32_t>(std::lower_bound(first, first + last + 1, u) - first);
    if (k == 0)
        return 0.0;
    if (k > last) // a draw can round up to the total, never above it
        return last;
    return (k - 1) + (u - first[k - 1]) / (first[k] - first[k - 1]);
}

} // namespace

double PlacedPosition(double draw, std::int32_t alen, bool integerData,
                      const Array1<double>* cumulativeIntensity) {
    const double position =
        cumulativeIntensity
            ? invertCumulativeIntensity(*cumulativeIntensity, draw * (*cumulativeIntensity)(alen))
            : draw * double(alen);
    return integerData ? runtime::Ceil(position) : position;
}

namespace {

void copyRecord(const AnalysisState& state, std::int32_t r, Array2<double>& Xsim) {
    std::copy_n(state.X.row(r), state.n(r) + 1, Xsim.row(r));
}

// Runs block on record 0 when "Record 1" is checked and on records 1 to Gn when "Records 2 and
// greater" is; every other record is copied unchanged.
template <typename Block>
void forEachRecord(const AnalysisState& state, const RandomizationOptions& options,
                   Array2<double>& Xsim, Block block) {
    for (std::int32_t r = 0; r <= state.Gn; ++r) {
        if (options.Randomizes(r))
            block(r);
        else
            copyRecord(state, r, Xsim);
    }
}

void shuffledPlacement(const AnalysisState& state, const RandomizationOptions& options,
                       runtime::RandomStream& stream, Array2<double>& Xsim,
                       Array1<std::int32_t>& pool) {
    std::iota(pool.data(), pool.data() + pool.Count(), 1);
    forEachRecord(state, options, Xsim, [&](std::int32_t r) {
        runtime::Shuffle(pool, stream);
        std::copy_n(pool.data(), state.n(r) + 1, Xsim.row(r));
    });
}

} // namespace

void RandomizeRecords(const AnalysisState& state, const RandomizationOptions& options,
                      runtime::RandomStream& stream, Array2<double>& Xsim,
                      Array1<std::int32_t>& pool) {
    const std::int32_t alen = state.alen;
    if (options.circular)
        forEachRecord(state, options, Xsim, [&](std::int32_t r) {
            const double offset = CircularOffset(stream.NextDouble(), alen, options.integerData);
            ShiftRecord(state.X.row(r), state.n(r) + 1, alen, offset, Xsim.row(r));
        });
    if (options.random) {
        const Array1<double>* weights = options.weighted ? &state.I_val : nullptr;
        forEachRecord(state, options, Xsim, [&](std::int32_t r) {
            double* simulated = Xsim.row(r);
            for (std::int32_t j = 0; j <= state.n(r); ++j)
                simulated[j] =
                    PlacedPosition(stream.NextDouble(), alen, options.integerData, weights);
        });
    }
    if (options.shuffle)
        shuffledPlacement(state, options, stream, Xsim, pool);
}

} // namespace analysis
