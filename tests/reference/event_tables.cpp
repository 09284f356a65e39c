/*
 * Builds event tables for the tests. StateWith loads records into a fresh AnalysisState as rows of
 * X. RandomRecords (through drawPosition) and UniformRecords draw those records from a generator.
 * PreparedState feeds fixed-seed uniform records to StateWith and then runs hvector on the state.
 */
#include "reference/event_tables.h"

#include "analysis/distance_grid.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace reference {

analysis::AnalysisState StateWith(const Records& records, std::int32_t alen) {
    analysis::AnalysisState state;
    const auto Gn = std::int32_t(records.size()) - 1;
    // The longest record sets the column bound of X and Xsim, so every record fits in its row.
    std::size_t most = 0;
    for (const auto& events : records)
        most = std::max(most, events.size());
    state.Gn = Gn;
    state.alen = alen;
    state.endyear = alen;
    state.direction = true;
    state.n.Redim(Gn);
    const auto eventBound = analysis::EventUpperBound(std::int32_t(most));
    state.X.Redim(Gn, eventBound);
    state.Xsim.Redim(Gn, eventBound);
    if (state.Name.Ubound() < Gn)
        state.Name.Redim(Gn);
    for (std::int32_t i = 0; i <= Gn; ++i) {
        state.Name(i) = std::string("R").append(std::to_string(i + 1));
        // n holds each record's last index, so an empty record gives -1 and the loops over 0..n(i)
        // skip it.
        state.n(i) = std::int32_t(records[i].size()) - 1;
        std::copy(records[i].begin(), records[i].end(), state.X.row(i));
    }
    return state;
}

namespace {

double drawPosition(const RandomRecordsShape& shape, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double alen = shape.alen;
    double x = unit(random) * alen;
    // With probability outsideShare the position moves off the record, before its start or past
    // its end with even odds, by up to a fifth of alen: with alen 100, a draw of 0.5 below gives
    // -10.
    if (unit(random) < shape.outsideShare)
        x = unit(random) < 0.5 ? -unit(random) * 0.2 * alen : alen + unit(random) * 0.2 * alen;
    return shape.integerData ? std::floor(x) : x;
}

} // namespace

Records RandomRecords(const RandomRecordsShape& shape, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Records records(shape.records);
    std::vector<double> drawn;
    for (auto& events : records) {
        // Mostly small records, now and then a long one: the oracle's cost grows with pairs.
        const double share = std::pow(unit(random), 3.0);
        // share stays below 1, so count stays within fewestEvents..mostEvents: for 0 and 300, a
        // draw of 0.5 gives share 0.125 and count int(0.125 * 301) = 37.
        const auto count =
            shape.fewestEvents + std::int32_t(share * (shape.mostEvents - shape.fewestEvents + 1));
        for (std::int32_t j = 0; j < std::min(count, shape.mostEvents); ++j) {
            double x = drawPosition(shape, random);
            // drawn spans all records, so a tie may copy a position from an earlier record.
            if (!drawn.empty() && unit(random) < shape.tieShare)
                x = drawn[std::size_t(unit(random) * drawn.size())];
            drawn.push_back(x);
            events.push_back(x);
        }
    }
    return records;
}

Records UniformRecords(std::int32_t records, std::int32_t count, double alen, bool integerData,
                       std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> position(0.0, alen);
    Records result(records);
    for (auto& events : result)
        for (std::int32_t j = 0; j < count; ++j) {
            const double x = position(random);
            events.push_back(integerData ? std::floor(x) : x);
        }
    return result;
}

analysis::AnalysisState PreparedState(const Workload& w, std::int32_t model) {
    analysis::AnalysisState state =
        StateWith(UniformRecords(w.records, w.events, w.alen, w.integerData, 42), w.alen);
    analysis::hvector(state, analysis::KOptions{w.step, w.integerData, model});
    return state;
}

} // namespace reference
