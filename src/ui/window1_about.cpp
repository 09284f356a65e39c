// Opening the about box.

#include "ui/about_box.h"
#include "ui/window1.h"

namespace ui {

// The box is not modal: the main window stays usable while it is open, with the box in front of
// it, so that "Close" in the main window's File menu reaches the box.
bool Window1::_About_Action() {
    shared::AquaAboutBox(this).Show();
    return false;
}

} // namespace ui
