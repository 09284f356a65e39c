#pragma once

#include "framework/class_record.h"
#include "framework/text_controls.h"

namespace ui {

// A label that works as a hyperlink.
class StaticURL : public framework::StaticText {
  public:
    static constexpr const char* kClassName = "StaticURL";

    StaticURL();

    static const framework::ClassRecord& Lookup();
    static void ctblinit();
};

} // namespace ui
