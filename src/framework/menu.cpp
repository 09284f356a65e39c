#include "framework/menu.h"

#include "framework/application.h"
#include "framework/event_loop.h"
#include "framework/text_controls.h"
#include "framework/window.h"
#include "runtime/exception.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <set>

namespace framework {

namespace {

bool isEditCommand(std::string_view name) {
    return name == "EditUndo" || name == "EditCut" || name == "EditCopy" || name == "EditPaste" ||
           name == "EditClear";
}

// The windows whose menu handlers a chosen item may reach, in the order they are asked.
std::vector<Window*> menuHandlingWindows() {
    std::vector<Window*> windows = WindowsFrontToBack();
    if (!windows.empty())
        windows.erase(std::remove_if(windows.begin() + 1, windows.end(),
                                     [](const Window* behind) { return !behind->MenuBar(); }),
                      windows.end());
    return windows;
}

bool somethingTakes(const MenuItem& item) {
    if (item.Count() > 0 || item.HasDefaultAction())
        return true;
    if (isEditCommand(item.Name()))
        if (const Window* active = ActiveWindow())
            if (const EditField* field = active->FocusedEditField();
                field && field->CanDoEditCommand(item.Name()))
                return true;
    for (const Window* window : menuHandlingWindows())
        if (window->HasMenuHandler(item.Name()))
            return true;
    const Application* app = _GetAppObject();
    return app && app->HasMenuHandler(item.Name());
}

void enableAutomatically(MenuItem& item) {
    item.SetEnabled(item.AutoEnable() && somethingTakes(item));
    for (std::int32_t i = 0; i < item.Count(); ++i)
        enableAutomatically(item.Item(i));
}

std::set<MenuBar*> menuBarsInUse() {
    std::set<MenuBar*> bars;
    if (Application* app = _GetAppObject(); app && app->MenuBar())
        bars.insert(app->MenuBar());
    for (Window* window : WindowsFrontToBack())
        if (window->MenuBar())
            bars.insert(window->MenuBar());
    return bars;
}

// A shortcut acts on the items as they would be enabled if the menu showed now: the menus are
// updated when a key with a modifier may be about to trigger one.
class ShortcutWatch : public QObject {
  public:
    static void Install() {
        static QPointer<ShortcutWatch> watch;
        if (!watch && QCoreApplication::instance())
            watch = new ShortcutWatch(QCoreApplication::instance());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        constexpr Qt::KeyboardModifiers kShortcutModifiers =
            Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier;
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->modifiers() & kShortcutModifiers)
            AtEventBoundary(UpdateMenus);
        return QObject::eventFilter(watched, event);
    }

  private:
    explicit ShortcutWatch(QObject* application) : QObject(application) {
        application->installEventFilter(this);
    }
};

} // namespace

MenuItem::MenuItem() : MenuItem("MenuItem") {}

// The menu bar belongs to the whole program: its shortcuts work from every window, as long as
// no modal dialog is up.
MenuItem::MenuItem(std::string className)
    : className_(std::move(className)), action_(std::make_unique<QAction>()) {
    action_->setMenuRole(QAction::NoRole);
    action_->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(action_.get(), &QAction::triggered,
                     [this] { AtEventBoundary([this] { DispatchMenuItem(*this); }); });
    ShortcutWatch::Install();
}

MenuItem::~MenuItem() = default;

// Qt would draw a separator's text beside its line.
void MenuItem::SetText(std::string text) {
    const bool separator = text == "-";
    action_->setSeparator(separator);
    action_->setText(separator ? QString() : QString::fromStdString(text));
    text_ = std::move(text);
    if (menu_)
        menu_->setTitle(action_->text());
}

void MenuItem::SetKeyboardShortcut(std::string shortcut) {
    action_->setShortcut(ShortcutFromText(shortcut));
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
    if (name_ == name)
        return this;
    for (const auto& child : children_)
        if (MenuItem* found = child->_Lookup(name))
            return found;
    return nullptr;
}

void MenuBar::Populate(QMenuBar& bar) const {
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
        if (part == "Cmd")
            part = "Ctrl";
        else if (part == "Option")
            part = "Alt";
    }
    return QKeySequence::fromString(parts.join(QChar('+')), QKeySequence::PortableText);
}

void UpdateMenus() {
    for (MenuBar* bar : menuBarsInUse())
        enableAutomatically(*bar);
    if (Window* front = FrontmostWindow())
        front->RaiseWindowEvent("EnableMenuItems");
}

void DispatchMenuItem(MenuItem& item) {
    if (Window* active = ActiveWindow(); active && active->HandleEditCommand(item.Name()))
        return;
    for (Window* window : menuHandlingWindows())
        if (window->InvokeMenuHandler(item.Name()))
            return;
    if (Application* app = _GetAppObject(); app && app->InvokeMenuHandler(item.Name()))
        return;
    item.DefaultAction();
}

bool ChooseMenuItem(std::string_view name) {
    Window* active = ActiveWindow();
    MenuBar* bar = active && active->MenuBar() ? active->MenuBar() : nullptr;
    if (!bar)
        if (Application* app = _GetAppObject())
            bar = app->MenuBar();
    MenuItem* item = bar ? bar->_Lookup(name) : nullptr;
    if (!item || item == bar)
        return false;
    UpdateMenus();
    item->Action().trigger();
    return true;
}

} // namespace framework
