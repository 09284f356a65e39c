// Opening the about box. Empty until the about box is built; its body is filled there.

#include "ui/window1.h"

namespace ui {

bool Window1::_About_Action() {
    return false;
}

} // namespace ui
