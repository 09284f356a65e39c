#pragma once

#include "ui/control_design.h"
#include "ui/window1.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace ui {

// The main window's design properties: 787 by 470, titled "Tolvex".
const WindowDesign& Window1Design();

// The 33 controls of the main window in creation order.
const std::vector<ControlDesign>& Window1Controls();

// A control event bound to a handler method of the main window.
struct HandlerBinding {
    const char* control;
    const char* event;
    std::variant<void (Window1::*)(), bool (Window1::*)(std::int32_t, std::int32_t)> method;
};

// Every handler binding, in creation order (MouseDown before Action where both are bound).
const std::vector<HandlerBinding>& Window1Handlers();

} // namespace ui
