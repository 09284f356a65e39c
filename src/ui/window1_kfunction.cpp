// The K function: the distance grid, the edge weight and the observed estimators.
// Empty until the K function is built; each body is filled there.

#include "ui/window1.h"

namespace ui {

void Window1::K12_Action() {}

void Window1::hvector() {}

std::int32_t Window1::find_place(double) {
    return 0;
}

void Window1::do_kr() {}

double Window1::edge_correction(double, double) {
    return 0.0;
}

void Window1::do_univariate() {}

void Window1::do_foreback() {}

} // namespace ui
