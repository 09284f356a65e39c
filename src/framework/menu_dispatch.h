#pragma once

// Which window, application or item takes a chosen menu item, and which items are enabled: the
// program-wide dispatch of the menu bar, which knows the windows. The menu tree itself
// (menu.h) knows nothing of them.

#include <string_view>

namespace framework {

class MenuItem;

// Updates the menus before a shortcut with a modifier may trigger one of their items; the menu
// items install it when the first is made.
void WatchShortcuts();

// Before menus show and before a shortcut acts: an item whose AutoEnable is set is enabled when
// something would take it (below; an Edit item with no handler only while the focused edit
// field can do what it says), every other item is disabled; then the frontmost window's
// EnableMenuItems event may enable more. A menu that holds items is always enabled. The
// frontmost window may be one kept in front of the active window, whose menu bar the user works
// with (see window.h).
void UpdateMenus();

// A chosen item goes to a focused edit field of the active window that acts on it (the field
// the user types in), else to the handler of the frontmost window, else to the handler of a
// window behind it that shows its own menu bar, else to the application's handler, else to the
// item's own action. A window without a menu bar of its own borrows the application's menus
// only while it is in front, so an item it handles never reaches it from behind another window.
void DispatchMenuItem(MenuItem& item);

// Chooses the item of that name in the active window's menu bar (or the application's) as a
// user would: menus are updated first (the item does nothing when that fails) and a disabled
// item does nothing. False when there is no such item.
bool ChooseMenuItem(std::string_view name);

} // namespace framework
