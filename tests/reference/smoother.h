#pragma once

#include "analysis/smoother.h"

namespace reference {

// The smoothed event frequencies step by step as written: every grid position scans every
// event of the record and every smoothing term. As in the fast code, a grid position whose
// window holds no term gets 0. Expects a positive window and step.
analysis::SmootherTable smoother_Action(const analysis::AnalysisState& state, double win,
                                        double step);

} // namespace reference
