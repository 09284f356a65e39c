// The simulation envelope. Empty until the simulations are built; each body is filled there.

#include "ui/window1.h"

namespace ui {

void Window1::EnvK12_Action() {}

void Window1::do_kr_sim() {}

void Window1::sortsims(std::int32_t) {}

void Window1::do_sim() {}

void Window1::do_foreback_sim() {}

} // namespace ui
