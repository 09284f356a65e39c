// The smoothed event frequencies. Empty until the smoother is built; its body is filled there.

#include "ui/window1.h"

namespace ui {

void Window1::smoother_Action() {}

} // namespace ui
