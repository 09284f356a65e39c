#include "framework/window.h"

#include "framework/event_loop.h"
#include "framework/menu.h"
#include "framework/text_controls.h"
#include "framework/widget_look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <new>

namespace framework {

namespace {

using WindowPointers = std::vector<std::unique_ptr<Window>>;

struct WindowList {
    WindowPointers open;   // the last activated or shown first
    WindowPointers closed; // waiting until no handler runs
    bool releaseScheduled = false;
    WindowObserver observer;
};

WindowList& windows() {
    static WindowList list;
    return list;
}

WindowPointers::iterator findOpen(const Window& window) {
    auto& open = windows().open;
    return std::find_if(open.begin(), open.end(),
                        [&window](const auto& candidate) { return candidate.get() == &window; });
}

// A closed window is no longer in the order and stays out of it.
void bringToFront(Window& window) {
    const auto found = findOpen(window);
    if (found != windows().open.end())
        std::rotate(windows().open.begin(), found, found + 1);
}

// Puts the window into the order after the open windows kept in front of it, in their own order.
void appendInFrontOrder(Window& window, std::vector<Window*>& order) {
    if (std::find(order.begin(), order.end(), &window) != order.end())
        return;
    for (const auto& kept : windows().open)
        if (kept->KeptInFrontOf() == &window)
            appendInFrontOrder(*kept, order);
    order.push_back(&window);
}

// Moves a closed window out of the open list; it is destroyed once no handler runs.
void retire(Window& window) {
    auto& list = windows();
    const auto found = findOpen(window);
    if (found == list.open.end())
        return;
    list.closed.push_back(std::move(*found));
    list.open.erase(found);
}

bool anyOpenWindowHasMenuBar() {
    return std::any_of(windows().open.begin(), windows().open.end(),
                       [](const auto& window) { return window->MenuBar() != nullptr; });
}

void releaseClosedWindows() {
    windows().releaseScheduled = false;
    if (EventDepth() > 0)
        return; // the handler's scope schedules the release again when it ends
    windows().closed.clear();
}

} // namespace

// The Qt window: reports the user's close box and activation to its Window.
class Window::Frame : public QMainWindow {
  public:
    explicit Frame(Window& owner) : owner_(owner) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (AtEventBoundary([this] { return owner_.CancelClose(); })) {
            event->ignore();
            return;
        }
        event->accept();
        AtEventBoundary([this] { owner_.Close(); });
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::WindowActivate)
            bringToFront(owner_);
        return QMainWindow::event(event);
    }

    // Escape in a movable modal window acts as its close box, as in a dialog.
    void keyPressEvent(QKeyEvent* event) override {
        if (owner_.frame_ == 1 && event->matches(QKeySequence::Cancel)) {
            close();
            return;
        }
        QMainWindow::keyPressEvent(event);
    }

  private:
    Window& owner_;
};

Window::Window(const ClassRecord& classRecord)
    : class_(&classRecord), widget_(new Frame(*this)), content_(new QWidget) {
    widget_->setCentralWidget(content_);
    SetTitle("");
    applySize();
}

// The Qt windows of the windows kept in front of this one are children of its Qt window, but
// each belongs to its own Window: they are handed back before Qt would delete them with it.
Window::~Window() {
    if (owner_)
        std::erase(owner_->keptInFront_, this);
    for (Window* kept : keptInFront_) {
        kept->owner_ = nullptr;
        kept->widget_->setParent(nullptr, kept->widget_->windowFlags());
    }
    controls_.clear();
    delete widget_;
}

void Window::Constructor() {
    for (const char* hook : {"Layout", "CreateControls", "AddMenuHandlers"})
        RaiseWindowEvent(hook);
    for (const auto& control : controls_)
        control->Event_Open();
    RaiseWindowEvent("Open");
    if (showWhenOpened_)
        Show();
    Notify(WindowEvent::Opened);
}

void Window::_AddControl(std::string name, std::unique_ptr<RectControl> control) {
    if (FindControl(name))
        throw runtime::RuntimeException("The window " + Class().Name() + " has a control named " +
                                        name + " already.");
    control->Attach(*this, std::move(name));
    controls_.push_back(std::move(control));
}

RectControl& Window::Control(std::int32_t index) const {
    if (index < 0 || index >= ControlCount())
        throw runtime::OutOfBoundsException("The window " + Class().Name() + " has no control " +
                                            std::to_string(index) + ".");
    return *controls_[static_cast<std::size_t>(index)];
}

RectControl* Window::FindControl(std::string_view name) const {
    for (const auto& control : controls_)
        if (control->Name() == name)
            return control.get();
    return nullptr;
}

RectControl* RuntimeWindowControlByName(const Window& window, std::string_view name) {
    return window.FindControl(name);
}

void Window::SetMenuBar(framework::MenuBar* bar) {
    menuBar_ = bar;
    QMenuBar* menus = nullptr;
    if (bar) {
        menus = new QMenuBar;
        bar->Populate(*menus);
        menus->setVisible(menuBarVisible_);
    }
    widget_->setMenuBar(menus);
}

bool Window::HandleEditCommand(std::string_view itemName) {
    EditField* field = FocusedEditField();
    return field && field->HandleEditCommand(itemName);
}

EditField* Window::FocusedEditField() const {
    const QWidget* focus = widget_->focusWidget();
    if (!focus)
        return nullptr;
    for (const auto& control : controls_) {
        auto* field = dynamic_cast<EditField*>(control.get());
        if (field && (&field->Widget() == focus || field->Widget().isAncestorOf(focus)))
            return field;
    }
    return nullptr;
}

void Window::RaiseWindowEvent(std::string_view event) {
    if (const EventBinding* binding = Class().FindEvent(event))
        binding->handler(*this);
}

// Qt gives a window with an empty title the application's name; a blank title stays blank.
void Window::SetTitle(std::string title) {
    widget_->setWindowTitle(title.empty() ? QStringLiteral(" ") : QString::fromStdString(title));
    title_ = std::move(title);
}

std::int32_t Window::Width() const {
    return content_->width();
}

std::int32_t Window::Height() const {
    return content_->height();
}

void Window::SetWidth(std::int32_t width) {
    width_ = width;
    applySize();
}

void Window::SetHeight(std::int32_t height) {
    height_ = height;
    applySize();
}

void Window::applySize() {
    if (resizeable_) {
        content_->setMinimumSize(0, 0);
        content_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        content_->resize(width_, height_);
        widget_->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    } else {
        content_->setFixedSize(width_, height_);
        widget_->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    widget_->layout()->activate();
}

// A window kept in front of another is a dialog to the platform too: X11 marks only dialog-like
// windows as transient for their parent, which is what keeps them above it. Frame 1, the movable
// modal window, blocks the user's input to every other window while it is up (from its next
// showing on).
void Window::applyFlags() {
    const Qt::WindowModality modality = frame_ == 1 ? Qt::ApplicationModal : Qt::NonModal;
    if (widget_->windowModality() != modality)
        widget_->setWindowModality(modality);
    const bool dialog = frame_ == 1 || owner_;
    Qt::WindowFlags flags = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (closeButton_)
        flags |= Qt::WindowCloseButtonHint;
    if (minimizeButton_)
        flags |= Qt::WindowMinimizeButtonHint;
    if (maximizeButton_ && resizeable_)
        flags |= Qt::WindowMaximizeButtonHint;
    if (widget_->windowFlags() != flags)
        widget_->setWindowFlags(flags);
}

// Placement 1 centres the window over the frontmost one, 2 and 3 on the screen; others leave
// the place to the window manager.
void Window::place() {
    if (placement_ < 1 || placement_ > 3)
        return;
    Window* front = FrontmostWindow();
    QRect area;
    if (placement_ == 1 && front && front != this)
        area = front->Widget().frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        widget_->move(area.center() - widget_->rect().center());
}

bool Window::Visible() const {
    return widget_->isVisible();
}

void Window::Show() {
    if (closed_)
        return;
    applyFlags();
    if (!shownOnce_) {
        shownOnce_ = true;
        widget_->adjustSize();
        place();
    }
    if (fullScreen_)
        widget_->showFullScreen();
    else
        widget_->show();
    if (QGuiApplication::platformName() != "offscreen") // nothing to raise without a screen
        raise();
    widget_->activateWindow();
    bringToFront(*this);
}

// The windows kept in front go up after this one too, for window managers that do not keep a
// window above the one it is transient for.
void Window::raise() {
    widget_->raise();
    for (Window* kept : keptInFront_)
        if (!kept->closed_ && kept->Visible())
            kept->raise();
}

void Window::Close() {
    if (closed_)
        return;
    for (std::size_t i = 0; i < keptInFront_.size(); ++i)
        keptInFront_[i]->Close();
    Notify(WindowEvent::Closing);
    closed_ = true;
    widget_->hide();
    const bool hadMenuBar = menuBar_ != nullptr;
    retire(*this);
    if (hadMenuBar && !anyOpenWindowHasMenuBar())
        Quit(0); // with no menu bar left the user could not reach Quit
    detail::ReleaseClosedWindowsLater();
}

// On the platform the window becomes transient for the owner's: a Qt child window with a frame
// of its own (see applyFlags).
void Window::KeepInFrontOf(Window& owner) {
    if (owner_ == &owner)
        return;
    if (owner.closed_) // it would never close with its owner
        throw runtime::RuntimeException("The window " + Class().Name() +
                                        " cannot be kept in front of a closed window.");
    for (const Window* behind = &owner; behind; behind = behind->owner_)
        if (behind == this)
            throw runtime::RuntimeException(
                "The window " + Class().Name() +
                " cannot be kept in front of itself or of a window kept in front of it.");
    if (owner_)
        std::erase(owner_->keptInFront_, this);
    owner_ = &owner;
    owner.keptInFront_.push_back(this);
    const bool shown = widget_->isVisible();
    widget_->setParent(owner.widget_, widget_->windowFlags());
    if (shown) { // Qt hides a widget that changes its parent
        applyFlags();
        widget_->show();
    }
}

void Window::Notify(WindowEvent event) {
    if (windows().observer)
        windows().observer(*this, event);
}

void Window::ApplyProperty(const Property& property) {
    const std::string& key = property.name;
    const PropertyValue& value = property.value;
    const auto integer = [&value] { return std::get<std::int32_t>(value); };
    const auto flag = [&value] { return std::get<bool>(value); };
    if (key == "Width")
        SetWidth(integer());
    else if (key == "Height")
        SetHeight(integer());
    else if (key == "Title")
        SetTitle(std::get<std::string>(value));
    else if (key == "Placement")
        placement_ = integer();
    else if (key == "Frame")
        frame_ = integer();
    else if (key == "Visible")
        showWhenOpened_ = flag();
    else if (key == "FullScreen")
        fullScreen_ = flag();
    else if (key == "CloseButton")
        closeButton_ = flag();
    else if (key == "MinimizeButton")
        minimizeButton_ = flag();
    else if (key == "MaximizeButton")
        maximizeButton_ = flag();
    else if (key == "Resizeable") {
        resizeable_ = flag();
        applySize();
    } else if (key == "MenuBarVisible") {
        menuBarVisible_ = flag();
        if (QWidget* menus = widget_->menuWidget())
            menus->setVisible(menuBarVisible_);
    } else if (key == "HasBackColor")
        content_->setAutoFillBackground(flag());
    else if (key == "BackColor")
        detail::SetPaletteColor(*content_, QPalette::Window, std::get<Color>(value));
    // MinWidth, MinHeight, MaxWidth and MaxHeight matter only to a window that can be resized;
    // Composite, LiveResize and MacProcID have no meaning on Qt.
}

// The window's hooks are program code even at start-up, outside any handler: a window they
// close is released only after the construction is over, like one closed in a handler.
Window& OpenNewWindow(std::unique_ptr<Window> window, Window* keptInFrontOf) {
    const detail::EventScope constructing;
    Window& made = *window;
    windows().open.push_back(std::move(window));
    try {
        if (keptInFrontOf)
            made.KeepInFrontOf(*keptInFrontOf);
        made.Constructor();
    } catch (...) {
        made.Close();
        throw;
    }
    return made;
}

Window* _GetImplicitWindow(std::string_view className) {
    for (const auto& window : windows().open)
        if (window->Class().Name() == className)
            return window.get();
    return nullptr;
}

std::vector<Window*> WindowsFrontToBack() {
    std::vector<Window*> order;
    for (const auto& window : windows().open)
        appendInFrontOrder(*window, order);
    std::erase_if(order, [](const Window* window) { return !window->Visible(); });
    return order;
}

Window* FrontmostWindow() {
    const std::vector<Window*> shown = WindowsFrontToBack();
    return shown.empty() ? nullptr : shown.front();
}

Window* ActiveWindow() {
    for (const auto& window : windows().open)
        if (window->Visible())
            return window.get();
    return nullptr;
}

void SetWindowObserver(WindowObserver observer) {
    windows().observer = std::move(observer);
}

namespace detail {

void ReleaseClosedWindowsLater() noexcept {
    WindowList& list = windows();
    if (list.closed.empty() || list.releaseScheduled || EventDepth() > 0)
        return;
    try {
        QTimer::singleShot(0, QCoreApplication::instance(), releaseClosedWindows);
        list.releaseScheduled = true;
    } catch (const std::bad_alloc&) {
    }
}

std::size_t ClosedWindowCount() {
    return windows().closed.size();
}

void DestroyAllWindows() {
    WindowList& list = windows();
    while (!list.open.empty())
        list.open.pop_back();
    list.closed.clear();
    list.releaseScheduled = false;
    list.observer = nullptr;
}

} // namespace detail

} // namespace framework
