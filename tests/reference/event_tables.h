#pragma once

// Event tables made in code, for the tests and the benchmarks of the estimators.

#include "analysis/state.h"

#include <cstdint>
#include <random>
#include <vector>

namespace reference {

using Records = std::vector<std::vector<double>>;

// A state holding these records (positions from the lower end) with the record length alen,
// as the data file reader would leave it; names "R1", "R2", ...
analysis::AnalysisState StateWith(const Records& records, std::int32_t alen);

// How random records are drawn.
struct RandomRecordsShape {
    std::int32_t records = 2;
    std::int32_t alen = 100;
    std::int32_t mostEvents = 300; // events per record: 0 to this, mostly few
    std::int32_t fewestEvents = 0;
    bool integerData = false;  // whole positions, many ties
    double outsideShare = 0.1; // share of events before the start or after the end
    double tieShare = 0.1;     // share of events placed on an earlier event's position
};

Records RandomRecords(const RandomRecordsShape& shape, std::mt19937_64& random);

// count events per record, uniform over [0, alen) (whole numbers when integerData).
Records UniformRecords(std::int32_t records, std::int32_t count, double alen, bool integerData,
                       std::uint64_t seed);

// A benchmark's event table: records of count uniform events over alen units, and the grid of
// step for the model.
struct Workload {
    std::int32_t records;
    std::int32_t events;
    std::int32_t alen;
    double step;
    bool integerData;
};

analysis::AnalysisState PreparedState(const Workload& workload, std::int32_t model);

// Ten integer records of 1,000 events over 1,000 units, step 1: 501 classes.
inline constexpr Workload kManyRecords{10, 1000, 1000, 1, true};
// Two real records of 100 events over 500 units, step 1: 250 classes.
inline constexpr Workload kShortRecords{2, 100, 500, 1, false};

} // namespace reference
