#pragma once

#include "analysis/state.h"
#include "runtime/random.h"

namespace analysis {

// Which randomization blocks run and on which records, read once per run from the window.
struct RandomizationOptions {
    bool circular = false;    // "Circular"
    bool random = false;      // "Random"
    bool shuffle = false;     // "Shuffle"
    bool record1 = false;     // "Record 1": record 0 is randomized
    bool records2 = false;    // "Records 2 and greater": records 1 to Gn are randomized
    bool integerData = false; // whole-number positions
    bool weighted = false;    // random placement follows the cumulative intensity I_val

    bool Randomizes(std::int32_t record) const { return record == 0 ? record1 : records2; }
};

// Rebuilds the simulated positions of one simulation: each checked block, in the order circular
// shift, random placement, shuffled placement, rewrites every record (randomized or copied from
// X). Draws come from stream in a fixed order: record 0, then 1, 2, ...; events by index. The
// caller has refused shuffled placement of real data or of a record with more events than
// positions. pool is scratch for shuffled placement with upper bound alen - 1.
void RandomizeRecords(const AnalysisState& state, const RandomizationOptions& options,
                      runtime::RandomStream& stream, Array2<double>& Xsim,
                      Array1<std::int32_t>& pool);

// The pieces of each method as functions of one uniform draw in [0, 1), so that a draw gives
// the same position wherever it is made.

// Circular shift: integer offsets run 0 to alen (alen + 1 values, so that the last position of
// a record can reach its end); real offsets lie in [0, alen).
double CircularOffset(double draw, std::int32_t alen, bool integerData);
// Moves every event by offset, wrapping once at the record length (a result of exactly alen
// stays alen).
void ShiftRecord(const double* events, std::int32_t count, std::int32_t alen, double offset,
                 double* simulated);

// Random placement: uniform over the record (integer data: Ceil, so 1 to alen), or, given the
// cumulative intensity, its inverse at draw * I_val(alen): linear within the unit whose running
// sum first reaches that value.
double PlacedPosition(double draw, std::int32_t alen, bool integerData,
                      const Array1<double>* cumulativeIntensity);

} // namespace analysis
