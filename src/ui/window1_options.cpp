// The option logic of the randomization check boxes. Empty until it is built.

#include "ui/window1.h"

namespace ui {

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

} // namespace ui
