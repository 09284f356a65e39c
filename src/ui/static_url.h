#pragma once

#include "framework/class_record.h"
#include "framework/text_controls.h"

#include <string>

namespace ui {

// A label that works as a hyperlink: blue and underlined, magenta under the pointer, red while
// pressed; a release inside it opens its address in the web browser. The window that holds it
// fills in the caption and the address in the label's own Open event.
class StaticURL : public framework::StaticText {
  public:
    static constexpr const char* kClassName = "StaticURL";

    static constexpr framework::Color kLinkBlue{0, 0, 255};
    static constexpr framework::Color kHoverMagenta{255, 0, 255};
    static constexpr framework::Color kPressedRed{255, 0, 0};

    StaticURL();

    // The address a click opens; when empty, a click opens the caption itself.
    std::string URL;

    void Event_Open() override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    bool Event_MouseDown(std::int32_t x, std::int32_t y) override;
    void Event_MouseUp(std::int32_t x, std::int32_t y) override;

    void ApplyProperty(const framework::Property& property) override;

    static const framework::ClassRecord& Lookup();
    static void ctblinit();
};

} // namespace ui
