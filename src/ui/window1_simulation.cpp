// The simulation envelope, its randomization options and the intensity file.
// Empty until the simulations are built; each body is filled there.

#include "ui/window1.h"

namespace ui {

void Window1::EnvK12_Action() {}

void Window1::Intensity_button_Action() {}

bool Window1::IntegerBox_MouseDown(std::int32_t, std::int32_t) {
    return false;
}

bool Window1::Circle_Box_MouseDown(std::int32_t, std::int32_t) {
    return false;
}

void Window1::Circle_Box_Action() {}

bool Window1::Random_Box_MouseDown(std::int32_t, std::int32_t) {
    return false;
}

void Window1::Random_Box_Action() {}

bool Window1::Shuffle_Box_MouseDown(std::int32_t, std::int32_t) {
    return false;
}

void Window1::Shuffle_Box_Action() {}

void Window1::IntensityBox_Action() {}

void Window1::do_kr_sim() {}

void Window1::sortsims(std::int32_t) {}

void Window1::do_sim() {}

void Window1::do_foreback_sim() {}

void Window1::ReadIntensity() {}

} // namespace ui
