// Loading an intensity file. Empty until it is built.

#include "ui/window1.h"

namespace ui {

void Window1::Intensity_button_Action() {}

void Window1::ReadIntensity() {}

} // namespace ui
