#include "framework/menu_dispatch.h"

#include "framework/application.h"
#include "framework/event_loop.h"
#include "framework/menu.h"
#include "framework/text_controls.h"
#include "framework/window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <set>

namespace framework {

namespace {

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
    if (IsEditCommand(item.Name()))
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

// Updates the menus at an event boundary: false when that failed, and was reported.
bool menusUpdated() {
    return AtEventBoundary([] {
        UpdateMenus();
        return true;
    });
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
            static_cast<QKeyEvent*>(event)->modifiers() & kShortcutModifiers && !menusUpdated())
            return true; // the shortcut would act on menus that may be out of date
        return QObject::eventFilter(watched, event);
    }

  private:
    explicit ShortcutWatch(QObject* application) : QObject(application) {
        application->installEventFilter(this);
    }
};

} // namespace

void WatchShortcuts() {
    ShortcutWatch::Install();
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
    if (menusUpdated())
        item->Action().trigger();
    return true;
}

} // namespace framework
