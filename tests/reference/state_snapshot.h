#pragma once

// Every property of an analysis state by value, so that two states can be compared whole.

#include "analysis/state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reference {

struct StateSnapshot {
    explicit StateSnapshot(const analysis::AnalysisState& state);

    std::int32_t nh, series, alen, s, nsim, Gn, I_n;
    double Dmax, alpha, dn12, startyear, endyear;
    bool direction;
    std::vector<std::int32_t> bounds;
    std::vector<double> Xsim, h, simk, khat, Ka, X, I_val;
    std::vector<std::int32_t> n;
    std::vector<std::string> Name;

    bool operator==(const StateSnapshot&) const = default;
};

} // namespace reference
