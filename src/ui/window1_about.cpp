// Opening the about box.

#include "ui/about_box.h"
#include "ui/window1.h"

namespace ui {

// The box is not modal: the main window stays usable while it is open.
bool Window1::_About_Action() {
    shared::AquaAboutBox().Show();
    return false;
}

} // namespace ui
