/*
 * Builds the program's menu bar from two constant row tables and registers its class record; one
 * instance is shared through a function-local unique_ptr until it is released. Rows are appended
 * in table order, a menu before its items, because an item's parent is found by name among the
 * bar's children when the item is added. The constructor builds the File menu first, so it
 * precedes the Edit menu on the bar.
 */
#include "ui/menubar1.h"

#include <memory>

namespace ui {

namespace {

enum class ItemKind { Menu, Item, Quit, About };

// A shortcut of "" is still set, while nullptr leaves the item's shortcut alone.
struct MenuRow {
    const char* parent; // nullptr: the bar itself
    const char* name;
    ItemKind kind;
    const char* text;
    const char* shortcut; // nullptr: none set
};

// The File menu, built by Untitled1.
constexpr MenuRow kFileMenu[] = {
    {nullptr, "FileMenu", ItemKind::Menu, "&File", ""},
    {"FileMenu", "FileOpen", ItemKind::Item, "Open Data File...", "Cmd+O"},
    {"FileMenu", "FileClose", ItemKind::Item, "Close", ""},
    {"FileMenu", "FileQuit", ItemKind::Quit, "Quit", "Cmd+Q"},
};

// The Edit menu, built by Untitled2; "About Tolvex" stays its last item.
constexpr MenuRow kEditMenu[] = {
    {nullptr, "EditMenu", ItemKind::Menu, "&Edit", ""},
    {"EditMenu", "EditUndo", ItemKind::Item, "Undo", "Cmd+Z"},
    {"EditMenu", "UntitledMenu0", ItemKind::Item, "-", nullptr},
    {"EditMenu", "EditCut", ItemKind::Item, "Cut", "Cmd+X"},
    {"EditMenu", "EditCopy", ItemKind::Item, "Copy", "Cmd+C"},
    {"EditMenu", "EditPaste", ItemKind::Item, "Paste", "Cmd+V"},
    {"EditMenu", "EditClear", ItemKind::Item, "Clear", ""},
    {"EditMenu", "About", ItemKind::About, "About Tolvex", ""},
};

// Quit rows make a QuitMenuItem and the About row an AppleMenuItem; every other kind, Menu
// included, makes a plain MenuItem.
std::unique_ptr<framework::MenuItem> makeItem(ItemKind kind) {
    switch (kind) {
    case ItemKind::Quit:
        return std::make_unique<framework::QuitMenuItem>();
    case ItemKind::About:
        return std::make_unique<framework::AppleMenuItem>();
    default:
        return std::make_unique<framework::MenuItem>();
    }
}

template <std::size_t N> void build(framework::MenuBar& bar, const MenuRow (&rows)[N]) {
    for (const MenuRow& row : rows) {
        auto item = makeItem(row.kind);
        item->SetName(row.name);
        // Every row, menus and the separator included, is set to auto-enable.
        item->SetAutoEnable(true);
        item->SetText(row.text);
        if (row.shortcut)
            item->SetKeyboardShortcut(row.shortcut);
        // A named parent must already be on the bar, which the table order ensures; rows with a
        // null parent go on the bar itself.
        framework::MenuItem* parent = row.parent ? bar.Child(row.parent) : &bar;
        parent->Append(std::move(item));
    }
}

std::unique_ptr<MenuBar1>& sharedMenuBar() {
    static std::unique_ptr<MenuBar1> bar;
    return bar;
}

} // namespace

MenuBar1::MenuBar1() {
    Untitled1();
    Untitled2();
}

void MenuBar1::Untitled1() {
    build(*this, kFileMenu);
}

void MenuBar1::Untitled2() {
    build(*this, kEditMenu);
}

const framework::ClassRecord& MenuBar1::Lookup() {
    return framework::LookupClass(kClassName, &MenuBar1::ctblinit);
}

void MenuBar1::ctblinit() {
    if (framework::LookupClass(kClassName))
        return;
    framework::ClassRecord& record =
        framework::RuntimeNewClass(kClassName, &framework::MenuBarClass());
    record.OverrideMethod("MenuItem.Constructor", "MenuBar1.Constructor", "%%");
    record.AddMethod("MenuBar1.Untitled1", "%%");
    record.AddMethod("MenuBar1.Untitled2", "%%");
    record.SetScope("Public");
}

ui::MenuBar1& shared::MenuBar1() {
    // Made on the first call; a call after ReleaseMenuBar1 makes a new bar.
    if (!sharedMenuBar())
        sharedMenuBar() = std::make_unique<ui::MenuBar1>();
    return *sharedMenuBar();
}

void shared::ReleaseMenuBar1() {
    sharedMenuBar().reset();
}

} // namespace ui
