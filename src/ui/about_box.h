#pragma once

#include "framework/picture_controls.h"
#include "framework/text_controls.h"
#include "framework/window.h"
#include "ui/static_url.h"

namespace ui {

// The about box: the program's icon, name, version, description, credits, badge, copyright
// and a link, in a small window of fixed size. One is open at most; the File menu's "Close"
// closes it while it is in front. The controls' Open handlers fill their texts; each is entered
// with its control as me.
class AquaAboutBox : public framework::Window {
  public:
    static constexpr const char* kClassName = "AquaAboutBox.AquaAboutBox";

    AquaAboutBox();

    static const framework::ClassRecord& Lookup();
    static void ctblinit();

    void Layout();
    void CreateControls();
    void _CreateControls0();
    void name_Open(framework::StaticText& me);
    void version_Open(framework::StaticText& me);
    void description_Open(framework::StaticText& me);
    void credits_Open(framework::EditField& me);
    void logo_Open(framework::Canvas& me);
    void copyright_Open(framework::StaticText& me);
    void homePage_Open(StaticURL& me);
    void AddMenuHandlers(framework::Window& window);
    void Event_EnableMenuItems();
    void Event_Open();
    bool _FileClose_Action();
    // Hides one of the box's controls and closes its gap: the controls after it move up by the
    // distance from its top to the next control's top (to the box's bottom edge for the last
    // control), and the box shrinks by as much. A hidden control is left as it is.
    void hideControl(framework::RectControl& control);
};

namespace shared {
// The open about box, made (and shown) first when none is open; kept in front of the given
// window (the one it was opened from) when there is one.
ui::AquaAboutBox& AquaAboutBox(framework::Window* keptInFrontOf = nullptr);
} // namespace shared

} // namespace ui
