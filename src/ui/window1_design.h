#pragma once

#include "ui/control_design.h"

#include <vector>

namespace ui {

// The main window's design properties: 787 by 470, titled "Tolvex".
const WindowDesign& Window1Design();

// The 33 controls of the main window in creation order.
const std::vector<ControlDesign>& Window1Controls();

} // namespace ui
