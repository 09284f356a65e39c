#pragma once

// The K estimators exactly as the step-by-step algorithm goes: every ordered pair of events,
// a linear class search per pair, the edge weight per pair, then cumulation, normalisation and
// pooling record by record. Slow on purpose; the oracle for the fast kernels.

#include "analysis/state.h"

#include <cstdint>

namespace reference {

using analysis::AnalysisState;
using runtime::Array1;
using runtime::Array2;

// The grid of the state: the first class from 1 whose limit is not below d.
std::int32_t find_place(const AnalysisState& state, double d);

// 2.0 when the nearer end of the record is closer to the focal event at x than d, else 1.0.
double edge_correction(const AnalysisState& state, double x, double d);

// The bidirectional estimate from the given positions (X, or the simulated Xsim), with the
// counts n, Gn, alen and the grid of the state: fills Ka(0..Gn, 0..nh) and pooled(1..nh).
void KrFrom(const AnalysisState& state, const Array2<double>& positions, Array2<double>& Ka,
            double* pooled);

// The one-sided estimate (model 2 forward, 3 backward; any other counts nothing) from records 0
// and 1 of the given positions: fills Ka(0, 0..nh) with the cumulative counts and k(1..nh).
void ForebackFrom(const AnalysisState& state, const Array2<double>& positions, std::int32_t model,
                  Array2<double>& Ka, double* k);

// The observed estimators on X: Ka and khat of the state, khat(0..nh) zeroed first.
void do_kr(AnalysisState& state);
void do_foreback(AnalysisState& state, std::int32_t model);

} // namespace reference
