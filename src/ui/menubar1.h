#pragma once

#include "framework/class_record.h"
#include "framework/menu.h"

namespace ui {

// The program's menu bar: the File menu and the Edit menu. One shared instance serves the
// application object and the main window.
class MenuBar1 : public framework::MenuBar {
  public:
    static constexpr const char* kClassName = "MenuBar1.MenuBar1";

    // Builds the File menu, then the Edit menu.
    MenuBar1();

    void Untitled1();
    void Untitled2();

    static const framework::ClassRecord& Lookup();
    static void ctblinit();
};

namespace shared {
// The shared menu bar, made on first use.
ui::MenuBar1& MenuBar1();
// Releases the shared menu bar at the end of the run.
void ReleaseMenuBar1();
} // namespace shared

} // namespace ui
