#pragma once

#include "framework/window.h"

namespace ui {

// The about box.
class AquaAboutBox : public framework::Window {
  public:
    static constexpr const char* kClassName = "AquaAboutBox.AquaAboutBox";

    AquaAboutBox();

    static const framework::ClassRecord& Lookup();
    static void ctblinit();
};

} // namespace ui
