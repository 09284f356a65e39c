/*
 * Builds a menu tree on Qt actions: each MenuItem owns a QAction, and gets a QMenu on its first
 * Append. Opening that menu updates every menu bar in use. A triggered action, whether clicked or
 * reached by an application-wide shortcut, goes to DispatchMenuItem at an event boundary. Each
 * item owns its children, which are found by index, by direct name or by depth-first lookup.
 */
#include "framework/menu.h"

#include "framework/event_loop.h"
#include "framework/menu_dispatch.h"
#include "runtime/exception.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

namespace framework {

MenuItem::MenuItem() : MenuItem("MenuItem") {}

// The menu bar belongs to the whole program: its shortcuts work from every window, as long as
// no modal dialog is up.
MenuItem::MenuItem(std::string className)
    : className_(std::move(className)), action_(std::make_unique<QAction>()) {
    // NoRole keeps Qt from moving an item into the Mac application menu by guessing from its text;
    // only the Quit and About subclasses set a role.
    action_->setMenuRole(QAction::NoRole);
    action_->setShortcutContext(Qt::ApplicationShortcut);
    // Capturing this holds because the item owns the action, so the connection goes when the item
    // does.
    QObject::connect(action_.get(), &QAction::triggered,
                     [this] { AtEventBoundary([this] { DispatchMenuItem(*this); }); });
    // Every item calls this; the filter is installed once, and only after a QCoreApplication
    // exists.
    WatchShortcuts();
}

MenuItem::~MenuItem() = default;

// Qt would draw a separator's text beside its line.
void MenuItem::SetText(std::string text) {
    const bool separator = text == "-";
    action_->setSeparator(separator);
    action_->setText(separator ? QString() : QString::fromStdString(text));
    // text_ keeps "-" so Text reads back what was set, while the action holds an empty text.
    text_ = std::move(text);
    if (menu_)
        menu_->setTitle(action_->text());
}

void MenuItem::SetKeyboardShortcut(std::string shortcut) {
    action_->setShortcut(ShortcutFromText(shortcut));
    // The text is kept as given, so KeyboardShortcut returns "Cmd+O" rather than Qt's form.
    shortcut_ = std::move(shortcut);
}

bool MenuItem::Enabled() const {
    return action_->isEnabled();
}

void MenuItem::SetEnabled(bool enabled) {
    action_->setEnabled(enabled);
}

void MenuItem::Append(std::unique_ptr<MenuItem> item) {
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        menu_->setTitle(action_->text());
        action_->setMenu(menu_.get());
        QObject::connect(menu_.get(), &QMenu::aboutToShow, [] { AtEventBoundary(UpdateMenus); });
    }
    menu_->addAction(&item->Action());
    children_.push_back(std::move(item));
}

MenuItem& MenuItem::Item(std::int32_t index) const {
    if (index < 0 || index >= Count())
        throw runtime::OutOfBoundsException("The menu " + name_ + " has no item " +
                                            std::to_string(index) + ".");
    return *children_[static_cast<std::size_t>(index)];
}

MenuItem* MenuItem::Child(std::string_view name) const {
    for (const auto& child : children_)
        if (child->Name() == name)
            return child.get();
    return nullptr;
}

MenuItem* MenuItem::_Lookup(std::string_view name) {
    // The first match wins when names repeat, this item before its children.
    if (name_ == name)
        return this;
    for (const auto& child : children_)
        if (MenuItem* found = child->_Lookup(name))
            return found;
    return nullptr;
}

void MenuBar::Populate(QMenuBar& bar) const {
    // Only the direct children go in; their submenus come along with their actions.
    for (std::int32_t i = 0; i < Count(); ++i)
        bar.addAction(&Item(i).Action());
}

QuitMenuItem::QuitMenuItem() : MenuItem("QuitMenuItem") {
    Action().setMenuRole(QAction::QuitRole);
}

void QuitMenuItem::DefaultAction() {
    Quit(0);
}

AppleMenuItem::AppleMenuItem() : MenuItem("AppleMenuItem") {
    Action().setMenuRole(QAction::AboutRole);
}

QKeySequence ShortcutFromText(std::string_view text) {
    QStringList parts = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                            .split(QChar('+'), Qt::SkipEmptyParts);
    for (QString& part : parts) {
        // Parts are matched whole and case-sensitively, so "cmd" is left as it is.
        if (part == "Cmd")
            part = "Ctrl";
        else if (part == "Option")
            part = "Alt";
    }
    return QKeySequence::fromString(parts.join(QChar('+')), QKeySequence::PortableText);
}

} // namespace framework
