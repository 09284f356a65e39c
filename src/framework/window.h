#pragma once

#include "framework/class_record.h"
#include "framework/control.h"
#include "framework/delegate.h"
#include "framework/menu_handlers.h"
#include "framework/property_target.h"
#include "runtime/exception.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QMainWindow;
class QWidget;

namespace framework {

class EditField;
class MenuBar;

enum class WindowEvent { Opened, ControlRefreshed, Closing };

// A top-level window: a content area of Width by Height pixels holding the controls at their
// rectangles, and the window's own menu bar above it when it has one. The framework keeps
// every open window; Close hides it and releases it once no handler is running. A window may be
// kept in front of another, its owner, as a box that belongs to a document window is.
class Window : public PropertyTarget, public MenuHandlers {
  public:
    explicit Window(const ClassRecord& classRecord);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const ClassRecord& Class() const { return *class_; }

    // The framework's default construction: runs the class's Layout, CreateControls and
    // AddMenuHandlers events, then every control's Open event in creation order, then the
    // window's Open event, and shows the window when its Visible property is set.
    void Constructor();

    // Registers a control under its name (unique in the window) as the last in creation order.
    void _AddControl(std::string name, std::unique_ptr<RectControl> control);
    std::int32_t ControlCount() const { return static_cast<std::int32_t>(controls_.size()); }
    // The control at that place in creation order, from 0.
    RectControl& Control(std::int32_t index) const;
    // The control of that name; nullptr when none.
    RectControl* FindControl(std::string_view name) const;
    // The control of that name as its class; raises RuntimeException when there is none or it
    // is of another class.
    template <typename T> T& ControlByName(std::string_view name) const;

    framework::MenuBar* MenuBar() const { return menuBar_; }
    // Shows the bar's menus above the content; the bar is shared, not owned.
    void SetMenuBar(framework::MenuBar* bar);
    // Lets the focused edit field act on an Edit menu item; False when it does not.
    bool HandleEditCommand(std::string_view itemName);
    // The edit field that has the window's keyboard focus; nullptr when none has.
    EditField* FocusedEditField() const;

    // Runs the class's handler of a window event ("Open", "EnableMenuItems", ...), if any.
    void RaiseWindowEvent(std::string_view event);

    const std::string& Title() const { return title_; }
    // An empty title shows as none, not as the program's name.
    void SetTitle(std::string title);
    std::int32_t Width() const;
    std::int32_t Height() const;
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    bool Visible() const;
    // Shows the window (again) in front of the others, but behind the windows kept in front of it,
    // and makes it the active window.
    void Show();
    // Closes the windows kept in front of this one first.
    void Close();
    bool IsClosed() const { return closed_; }

    // Keeps this window in front of its owner: the window manager shows it above the owner,
    // and activating the owner leaves it ahead in the framework's order, so that it stays the
    // frontmost window while the user works in the owner (through the owner's menu bar, for
    // instance). It closes with the owner, which must be open. Best called before the window is
    // first shown.
    void KeepInFrontOf(Window& owner);
    Window* KeptInFrontOf() const { return owner_; }
    // Asked when the user closes the window with its close box (or, in a movable modal window,
    // with Escape); True keeps it open.
    virtual bool CancelClose() { return false; }

    QMainWindow& Widget() const { return *widget_; }
    QWidget& Content() const { return *content_; }

    void ApplyProperty(const Property& property) override;
    void Notify(WindowEvent event);

  private:
    class Frame;
    void applyFlags();
    void applySize();
    void place();
    void raise();

    const ClassRecord* class_;
    QMainWindow* widget_;
    QWidget* content_;
    std::vector<std::unique_ptr<RectControl>> controls_;
    framework::MenuBar* menuBar_ = nullptr;
    Window* owner_ = nullptr;          // the window this one is kept in front of
    std::vector<Window*> keptInFront_; // the windows kept in front of this one, closed too
    std::string title_;
    std::int32_t width_ = 100, height_ = 100;
    std::int32_t placement_ = 0;
    std::int32_t frame_ = 0;
    bool showWhenOpened_ = true, menuBarVisible_ = true, fullScreen_ = false;
    bool closeButton_ = true, resizeable_ = false, maximizeButton_ = false, minimizeButton_ = true;
    bool shownOnce_ = false;
    bool closed_ = false;
};

template <typename T> T& Window::ControlByName(std::string_view name) const {
    RectControl* control = FindControl(name);
    if (!control)
        throw runtime::RuntimeException("The window " + Class().Name() + " has no control named " +
                                        std::string(name) + ".");
    T* typed = dynamic_cast<T*>(control);
    if (!typed)
        throw runtime::RuntimeException("The control " + std::string(name) + " is a " +
                                        control->ClassName() + ".");
    return *typed;
}

// RuntimeWindowControlByName: the window's control of that name; nullptr when none.
RectControl* RuntimeWindowControlByName(const Window& window, std::string_view name);

// Takes a new window into the framework's keeping and runs its construction; the window is kept
// in front of the given owner from the start when there is one.
Window& OpenNewWindow(std::unique_ptr<Window> window, Window* keptInFrontOf = nullptr);
template <typename W> W& NewWindow(Window* keptInFrontOf = nullptr) {
    return static_cast<W&>(OpenNewWindow(std::make_unique<W>(), keptInFrontOf));
}

// The open window of that class name ("Window1.Window1"); nullptr when none.
Window* _GetImplicitWindow(std::string_view className);
// The open windows as the user sees them, the frontmost first: in the order in which they were
// last activated or shown, except that a window kept in front of another stays ahead of it.
std::vector<Window*> WindowsFrontToBack();
Window* FrontmostWindow();
// The open window the user activated or showed last, where the keyboard works; a window kept in
// front of it may be the frontmost.
Window* ActiveWindow();

// One observer of window events (a test driver, for instance).
using WindowObserver = std::function<void(Window&, WindowEvent)>;
void SetWindowObserver(WindowObserver observer);

namespace detail {
// Arranges the release of the windows closed so far for once no handler runs. Should that fail
// for want of memory, they wait for the end of a later handler.
void ReleaseClosedWindowsLater() noexcept;
// The windows closed and not yet released.
std::size_t ClosedWindowCount();
void DestroyAllWindows();
} // namespace detail

} // namespace framework
