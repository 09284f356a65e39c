/*
 * Copies an analysis state into plain values and vectors, so the defaulted equality compares two
 * states element by element.
 */
#include "reference/state_snapshot.h"

namespace reference {

namespace {

template <typename T> std::vector<T> elementsOf(const runtime::Array1<T>& a) {
    return {a.data(), a.data() + a.Count()};
}

template <typename T> std::vector<T> elementsOf(const runtime::Array2<T>& a) {
    // Relies on the rows of an Array2 lying back to back. The span from the start of row 0 to the
    // start of the row after the last covers every element.
    return {a.row(0), a.row(a.Ubound1() + 1)};
}

} // namespace

// The upper bounds are kept beside the flattened elements. Two arrays with the same elements but a
// different shape therefore still compare unequal.
StateSnapshot::StateSnapshot(const analysis::AnalysisState& st)
    : nh(st.nh), series(st.series), alen(st.alen), s(st.s), nsim(st.nsim), Gn(st.Gn), I_n(st.I_n),
      Dmax(st.Dmax), alpha(st.alpha), dn12(st.dn12), startyear(st.startyear), endyear(st.endyear),
      direction(st.direction), bounds{st.Xsim.Ubound1(), st.Xsim.Ubound2(), st.h.Ubound(),
                                      st.simk.Ubound1(), st.simk.Ubound2(), st.khat.Ubound(),
                                      st.n.Ubound(),     st.Ka.Ubound1(),   st.Ka.Ubound2(),
                                      st.X.Ubound1(),    st.X.Ubound2(),    st.Name.Ubound(),
                                      st.I_val.Ubound()},
      Xsim(elementsOf(st.Xsim)), h(elementsOf(st.h)), simk(elementsOf(st.simk)),
      khat(elementsOf(st.khat)), Ka(elementsOf(st.Ka)), X(elementsOf(st.X)),
      I_val(elementsOf(st.I_val)), n(elementsOf(st.n)), Name(elementsOf(st.Name)) {}

} // namespace reference
