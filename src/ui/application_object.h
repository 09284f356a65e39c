#pragma once

#include "framework/application.h"
#include "framework/menu.h"

namespace ui {

// The application class: the framework's Application, unchanged.
class App : public framework::Application {
  public:
    static constexpr const char* kClassName = "App";

    App();

    static const framework::ClassRecord& Lookup();
    static void ctblinit();
};

namespace shared {
// The registered application object; raises RuntimeException when there is none.
ui::App& App();
// The File menu's "Close" item in the application's menu bar; nullptr when it has none.
framework::MenuItem* FileClose();
} // namespace shared

} // namespace ui
