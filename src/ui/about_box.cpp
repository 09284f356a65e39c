#include "ui/about_box.h"

namespace ui {

AquaAboutBox::AquaAboutBox() : framework::Window(Lookup()) {}

const framework::ClassRecord& AquaAboutBox::Lookup() {
    return framework::LookupClass(kClassName, &AquaAboutBox::ctblinit);
}

// The record holds no members yet: the window gets its controls when it is built.
void AquaAboutBox::ctblinit() {
    if (framework::LookupClass(kClassName))
        return;
    framework::RuntimeNewClass(kClassName, &framework::WindowClass()).SetScope("Public");
}

} // namespace ui
