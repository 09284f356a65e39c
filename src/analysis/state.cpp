#include "analysis/state.h"

namespace analysis {

AnalysisState::AnalysisState()
    : Xsim(5, 5000), h(50), simk(-1, -1), khat(50), n(5), Ka(50, 50), X(5, 5000),
      Name(kNameUpperBound), I_val(100) {}

} // namespace analysis
