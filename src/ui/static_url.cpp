#include "ui/static_url.h"

#include "framework/dialogs.h"
#include "ui/error_context.h"

namespace ui {

StaticURL::StaticURL() : framework::StaticText(kClassName) {}

// The label's own work comes first, so the window's handler finds it blue and underlined.
void StaticURL::Event_Open() {
    WithErrorContext("StaticURL.Open", [this] {
        SetTextColor(kLinkBlue);
        SetUnderline(true);
        RaiseEvent("Open");
    });
}

void StaticURL::Event_MouseEnter() {
    WithErrorContext("StaticURL.MouseEnter", [this] { SetTextColor(kHoverMagenta); });
}

void StaticURL::Event_MouseExit() {
    WithErrorContext("StaticURL.MouseExit", [this] { SetTextColor(kLinkBlue); });
}

// True asks the framework for the release as MouseUp.
bool StaticURL::Event_MouseDown(std::int32_t, std::int32_t) {
    return WithErrorContext("StaticURL.MouseDown", [this] {
        SetTextColor(kPressedRed);
        return true;
    });
}

// A release on the left column or the top row counts as outside, as does one past the label.
// The colour goes back to blue, not magenta, until the pointer next enters.
void StaticURL::Event_MouseUp(std::int32_t x, std::int32_t y) {
    WithErrorContext("StaticURL.MouseUp", [this, x, y] {
        if (0 < x && 0 < y && x < Width() && y < Height())
            framework::ShowURL(!URL.empty() ? URL : Text());
        SetTextColor(kLinkBlue);
    });
}

void StaticURL::ApplyProperty(const framework::Property& property) {
    if (property.name == "URL")
        URL = std::get<std::string>(property.value);
    else
        StaticText::ApplyProperty(property);
}

const framework::ClassRecord& StaticURL::Lookup() {
    return framework::LookupClass(kClassName, &StaticURL::ctblinit);
}

// StaticText's operations, then the five events the link implements, then its address.
void StaticURL::ctblinit() {
    if (framework::LookupClass(kClassName))
        return;
    framework::ClassRecord& record =
        framework::RuntimeNewClass(kClassName, &framework::ControlClass("StaticText"));
    for (const auto& [event, signature] :
         {std::pair{"Event_MouseUp", "%%i4i4"}, std::pair{"Event_MouseDown", "%b%i4i4"},
          std::pair{"Event_MouseExit", "%%"}, std::pair{"Event_MouseEnter", "%%"},
          std::pair{"Event_Open", "%%"}}) {
        record.AddMethod(std::string("StaticURL.") + event, signature);
        record.AddMember({framework::MemberKind::Method, event, signature, {"Public"}});
    }
    record.AddMember({framework::MemberKind::Property, "URL", "s", {"Public"}});
    record.SetScope("Public");
}

} // namespace ui
