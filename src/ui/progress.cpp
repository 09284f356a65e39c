#include "ui/progress.h"

namespace ui {

Progress::Progress() : framework::Window(Lookup()) {}

const framework::ClassRecord& Progress::Lookup() {
    return framework::LookupClass(kClassName, &Progress::ctblinit);
}

// The record holds no members yet: the window gets its controls when it is built.
void Progress::ctblinit() {
    if (framework::LookupClass(kClassName))
        return;
    framework::RuntimeNewClass(kClassName, &framework::WindowClass()).SetScope("Public");
}

} // namespace ui
