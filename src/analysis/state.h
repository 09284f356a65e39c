#pragma once

#include "runtime/array.h"

#include <cstdint>
#include <string>

namespace analysis {

using runtime::Array1;
using runtime::Array2;

// The analysis state: the loaded records, the record length, the distance grid, the
// estimates, the simulation state and the cumulative intensity. The main window inherits it,
// so these are the window's properties under the same names. Arrays have inclusive upper
// bounds; distance classes, simulations and intensity units count from 1.
struct AnalysisState {
    // Makes the arrays with their initial bounds; every scalar starts at zero.
    AnalysisState();

    std::int32_t nh = 0;      // number of distance classes
    double Dmax = 0.0;        // largest distance counted, h(nh)
    Array2<double> Xsim;      // (record, event): positions of the simulation in progress
    Array1<double> h;         // h(t): upper limit of distance class t
    Array2<double> simk;      // (simulation, class): simulated pooled K
    Array1<double> khat;      // pooled K per class
    std::int32_t series = 0;  // unused
    std::int32_t alen = 0;    // record length
    double alpha = 0.0;       // unused
    double dn12 = 0.0;        // unused
    std::int32_t s = 0;       // the simulation in progress
    std::int32_t nsim = 0;    // number of simulations of the current or last run
    Array1<std::int32_t> n;   // n(i): events of record i minus 1
    Array2<double> Ka;        // (record, class): K with record i as focal record
    Array2<double> X;         // (record, event): observed positions from the lower end
    std::int32_t Gn = 0;      // records minus 1
    Array1<std::string> Name; // record names
    Array1<double> I_val;     // cumulative intensity, I_val(0) = 0
    std::int32_t I_n = 0;     // alen + 1 after an intensity file; never read
    double startyear = 0.0;   // header: start of the observation period
    double endyear = 0.0;     // header: end of the observation period
    bool direction = false;   // startyear < endyear
};

// The events of the longest of the loaded records; 0 when none holds any.
std::int32_t LongestRecord(const AnalysisState& state);

// The event index bound of X and Xsim when the longest record holds mostEvents events: the rows
// hold every event, and at least one slot.
inline std::int32_t EventUpperBound(std::int32_t mostEvents) {
    return mostEvents > 1 ? mostEvents - 1 : 0;
}
// Record names are kept for at least this many records (upper bound).
inline constexpr std::int32_t kNameUpperBound = 100;

} // namespace analysis
