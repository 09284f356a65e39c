#pragma once

#include "framework/window.h"

namespace ui {

// The progress window "Calculating...", shown while a long phase of work runs.
class Progress : public framework::Window {
  public:
    static constexpr const char* kClassName = "Progress.Progress";

    Progress();

    static const framework::ClassRecord& Lookup();
    static void ctblinit();
};

} // namespace ui
