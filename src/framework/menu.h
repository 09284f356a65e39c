#pragma once

#include <QKeySequence>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace framework {

// One item of a menu tree: found by Name, shown with Text ("-" makes a separator, drawn without
// the text), bound to a shortcut text such as "Cmd+O" (the Command key on a Mac, Ctrl
// elsewhere) that works in every window of the program. An item with children is a menu.
class MenuItem {
  public:
    MenuItem();
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& ClassName() const { return className_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    const std::string& KeyboardShortcut() const { return shortcut_; }
    void SetKeyboardShortcut(std::string shortcut);
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool autoEnable) { autoEnable_ = autoEnable; }
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void Enable() { SetEnabled(true); }

    void Append(std::unique_ptr<MenuItem> item);
    std::int32_t Count() const { return static_cast<std::int32_t>(children_.size()); }
    MenuItem& Item(std::int32_t index) const;
    // The direct child of that name; nullptr when none.
    MenuItem* Child(std::string_view name) const;
    // This item or any item below it with that name, depth first; nullptr when none.
    MenuItem* _Lookup(std::string_view name);

    QAction& Action() const { return *action_; }

    // What choosing the item does when no window or application handler takes it.
    virtual void DefaultAction() {}
    virtual bool HasDefaultAction() const { return false; }

  protected:
    explicit MenuItem(std::string className);

  private:
    std::string className_;
    std::string name_;
    std::string text_;
    std::string shortcut_;
    bool autoEnable_ = false;
    std::unique_ptr<QAction> action_;
    std::unique_ptr<QMenu> menu_;
    std::vector<std::unique_ptr<MenuItem>> children_;
};

// The root of a menu tree; its children are the menus of the bar.
class MenuBar : public MenuItem {
  public:
    MenuBar() : MenuItem("MenuBar") {}
    // Puts the bar's menus into a window's Qt menu bar.
    void Populate(QMenuBar& bar) const;
};

// Ends the program when chosen and no handler takes it.
class QuitMenuItem : public MenuItem {
  public:
    QuitMenuItem();
    void DefaultAction() override;
    bool HasDefaultAction() const override { return true; }
};

// The About item: in the application menu on a Mac, where it stands elsewhere.
class AppleMenuItem : public MenuItem {
  public:
    AppleMenuItem();
};

// "Cmd+O" -> Ctrl+O (Qt maps Ctrl to the Command key on a Mac); "Shift" and "Option" too.
QKeySequence ShortcutFromText(std::string_view text);

} // namespace framework
