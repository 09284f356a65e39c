#include "ui/static_url.h"

namespace ui {

StaticURL::StaticURL() : framework::StaticText(kClassName) {}

const framework::ClassRecord& StaticURL::Lookup() {
    return framework::LookupClass(kClassName, &StaticURL::ctblinit);
}

// The record holds no members yet: the link gets its events when it is built.
void StaticURL::ctblinit() {
    if (framework::LookupClass(kClassName))
        return;
    framework::RuntimeNewClass(kClassName, &framework::ControlClass("StaticText"))
        .SetScope("Public");
}

} // namespace ui
