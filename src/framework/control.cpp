/*
 * Gives each control one Qt widget that holds its state, and a table of named events with the
 * handler signature each accepts. A widget starts under a shared parentless widget, the nursery,
 * and moves into the window's content when the window attaches the control. Geometry, enabled and
 * visible state are read from and written to the widget itself. Size and style changes recompute
 * the font through CaptionToFit and ApplyFont, which control classes can override. Mouse input
 * comes in through the Deliver methods, which call the Event_ methods, and those by default raise
 * the bound handler.
 */
#include "framework/control.h"

#include "framework/bridged_widget.h"
#include "framework/event_loop.h"
#include "framework/fonts.h"
#include "framework/window.h"
#include "runtime/exception.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace framework {

namespace detail {

namespace {
// One parentless widget is shared by the whole process. The QPointer turns null if that widget is
// deleted, so Nursery then makes a new one.
QPointer<QWidget>& nursery() {
    static QPointer<QWidget> widget;
    return widget;
}
} // namespace

QWidget* Nursery() {
    if (!nursery())
        nursery() = new QWidget;
    return nursery();
}

// By Qt's parent ownership, deleting the nursery also deletes every widget still parented to it,
// that is, those of controls not yet attached to a window.
void ReleaseNursery() {
    delete nursery().data();
}

} // namespace detail

// The widget needs a parent from the start. show() here only clears its explicit hidden flag, so
// the widget appears once its parent does, unless SetVisible hides it. Each declared event fixes
// the signature its handler must have: MouseDown takes x and y and answers a Boolean, while
// MouseUp takes them and answers nothing.
RectControl::RectControl(std::string className, QWidget* widget)
    : className_(std::move(className)), widget_(widget) {
    widget_->setParent(detail::Nursery());
    widget_->show();
    DeclareEvent("Open", Delegate::kAction);
    DeclareEvent("MouseDown", Delegate::kMouseQuery);
    DeclareEvent("MouseUp", Delegate::kMouseAction);
    DeclareEvent("MouseEnter", Delegate::kAction);
    DeclareEvent("MouseExit", Delegate::kAction);
}

RectControl::~RectControl() {
    delete widget_;
}

// Qt's setParent hides a widget, so the explicit shown state is read first and restored after the
// move into the window's content.
void RectControl::Attach(Window& window, std::string name) {
    window_ = &window;
    name_ = std::move(name);
    const bool shown = !widget_->isHidden();
    widget_->setParent(&window.Content());
    widget_->setVisible(shown);
}

bool RectControl::Enabled() const {
    return widget_->isEnabled();
}
void RectControl::SetEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}
// This uses isHidden rather than isVisible, so a control counts as visible by its own flag even
// while its window or the nursery is not shown.
bool RectControl::Visible() const {
    return !widget_->isHidden();
}
void RectControl::SetVisible(bool visible) {
    widget_->setVisible(visible);
}

std::int32_t RectControl::Left() const {
    return widget_->x();
}
std::int32_t RectControl::Top() const {
    return widget_->y();
}
std::int32_t RectControl::Width() const {
    return widget_->width();
}
std::int32_t RectControl::Height() const {
    return widget_->height();
}
void RectControl::SetLeft(std::int32_t left) {
    widget_->move(left, widget_->y());
}
void RectControl::SetTop(std::int32_t top) {
    widget_->move(widget_->x(), top);
}
// A negative width becomes 0. The font is recomputed because the control's caption may have to fit
// the new size.
void RectControl::SetWidth(std::int32_t width) {
    widget_->resize(std::max(width, 0), widget_->height());
    UpdateFont();
}
void RectControl::SetHeight(std::int32_t height) {
    widget_->resize(widget_->width(), std::max(height, 0));
    UpdateFont();
}

// update() merges with other pending paints, while repaint() paints before returning. Only in that
// case is an attached window told of the refresh.
void RectControl::Refresh(bool immediately) {
    if (!immediately) {
        widget_->update();
        return;
    }
    widget_->repaint();
    if (window_)
        window_->Notify(WindowEvent::ControlRefreshed);
}

void RectControl::SetTextSize(float pixels) {
    textSize_ = pixels;
    UpdateFont();
}
void RectControl::SetTextUnit(std::int32_t unit) {
    textUnit_ = unit;
}
void RectControl::SetTextFont(std::string family) {
    textFont_ = std::move(family);
    UpdateFont();
}
void RectControl::SetBold(bool bold) {
    bold_ = bold;
    UpdateFont();
}
void RectControl::SetItalic(bool italic) {
    italic_ = italic;
    UpdateFont();
}
void RectControl::SetUnderline(bool underline) {
    underline_ = underline;
    UpdateFont();
}

void RectControl::UpdateFont() {
    ApplyFont(FontFor(CaptionToFit()));
}

// With no caption, which is the base class's case, the font is the plain size-and-style font.
// Otherwise FitText adjusts that font to the caption's space and wrap.
QFont RectControl::FontFor(const std::optional<Caption>& caption) const {
    const QFont font = ControlFont(textFont_, textSize_, bold_, italic_, underline_);
    return caption ? FitText(font, caption->text, caption->space, caption->wrap) : font;
}

void RectControl::ApplyFont(const QFont& font) {
    widget_->setFont(font);
}

// The old widget's state is copied to the new one before the old is deleted. Enabled copies only
// WA_ForceDisabled, the control's own disabling, not a disabling inherited from a disabled parent.
// stackUnder places the new widget just below the old among its siblings, so it holds the old
// one's stacking place once the old is gone.
void RectControl::ReplaceWidget(QWidget* widget) {
    widget->setParent(widget_->parentWidget());
    widget->setGeometry(widget_->geometry());
    widget->setEnabled(!widget_->testAttribute(Qt::WA_ForceDisabled));
    widget->setFont(widget_->font());
    widget->setPalette(widget_->palette());
    widget->setToolTip(widget_->toolTip());
    widget->setFocusPolicy(widget_->focusPolicy());
    widget->setVisible(!widget_->isHidden());
    widget->stackUnder(widget_);
    QWidget::setTabOrder(widget_, widget); // Tab reaches the new one where it reached the old
    delete widget_;
    widget_ = widget;
}

void RectControl::DeclareEvent(std::string name, std::string signature) {
    events_.emplace_back(std::move(name), std::move(signature));
}

// Signatures are compared as text. For example, binding a Delegate::Action ("(  )") to MouseDown,
// which declares "( Int32, Int32 ) as Boolean", throws. Bindings are appended, and handlerFor
// returns the earliest one bound to a name.
void RectControl::InstallEventHandler(std::string_view event, Delegate handler) {
    const auto declared = std::find_if(events_.begin(), events_.end(),
                                       [event](const auto& entry) { return entry.first == event; });
    if (declared == events_.end())
        throw runtime::RuntimeException("A " + className_ + " has no event named " +
                                        std::string(event) + ".");
    if (handler.Signature() != declared->second)
        throw runtime::RuntimeException("The handler of " + name_ + "." + std::string(event) +
                                        " must have the signature " + declared->second + ".");
    handlers_.emplace_back(std::string(event), std::move(handler));
}

const Delegate* RectControl::handlerFor(std::string_view event) const {
    for (const auto& [name, handler] : handlers_)
        if (name == event)
            return &handler;
    return nullptr;
}

// An Action or MouseAction handler answers False, so a MouseDown bound to one never takes the
// press.
bool RectControl::RaiseEvent(std::string_view event, std::int32_t x, std::int32_t y) {
    const Delegate* handler = handlerFor(event);
    return handler ? handler->Invoke(x, y) : false;
}

void RectControl::Event_Open() {
    RaiseEvent("Open");
}
bool RectControl::Event_MouseDown(std::int32_t x, std::int32_t y) {
    return RaiseEvent("MouseDown", x, y);
}
void RectControl::Event_MouseUp(std::int32_t x, std::int32_t y) {
    RaiseEvent("MouseUp", x, y);
}
void RectControl::Event_MouseEnter() {
    RaiseEvent("MouseEnter");
}
void RectControl::Event_MouseExit() {
    RaiseEvent("MouseExit");
}

// The press is taken only when MouseDown answers True. That answer is kept in tracking_ so that
// the matching release goes to MouseUp.
bool RectControl::DeliverMousePress(std::int32_t x, std::int32_t y) {
    return AtEventBoundary([&] { return tracking_ = Event_MouseDown(x, y); });
}

// Without a taken press, the release goes to the widget. The flag is cleared before MouseUp runs,
// so each taken press yields one MouseUp.
bool RectControl::DeliverMouseRelease(std::int32_t x, std::int32_t y) {
    if (!tracking_)
        return false;
    tracking_ = false;
    AtEventBoundary([&] { Event_MouseUp(x, y); });
    return true;
}

void RectControl::DeliverMouseEnter() {
    AtEventBoundary([&] { Event_MouseEnter(); });
}

void RectControl::DeliverMouseExit() {
    AtEventBoundary([&] { Event_MouseExit(); });
}

// Each value must hold the type its key reads, or std::get throws std::bad_variant_access. TabStop
// False gives ClickFocus: the control still takes focus when clicked, but not by Tab. TabIndex and
// InitialParent are only stored for their accessors, and unknown keys are ignored.
void RectControl::ApplyProperty(const Property& property) {
    const std::string& key = property.name;
    const PropertyValue& value = property.value;
    if (key == "Left")
        SetLeft(std::get<std::int32_t>(value));
    else if (key == "Top")
        SetTop(std::get<std::int32_t>(value));
    else if (key == "Width")
        SetWidth(std::get<std::int32_t>(value));
    else if (key == "Height")
        SetHeight(std::get<std::int32_t>(value));
    else if (key == "Enabled")
        SetEnabled(std::get<bool>(value));
    else if (key == "Visible")
        SetVisible(std::get<bool>(value));
    else if (key == "HelpTag")
        widget_->setToolTip(QString::fromStdString(std::get<std::string>(value)));
    else if (key == "TabStop")
        widget_->setFocusPolicy(std::get<bool>(value) ? Qt::StrongFocus : Qt::ClickFocus);
    else if (key == "UseFocusRing")
        widget_->setAttribute(Qt::WA_MacShowFocusRect, std::get<bool>(value));
    else if (key == "TabIndex")
        tabIndex_ = std::get<std::int32_t>(value);
    else if (key == "InitialParent")
        initialParent_ = std::get<std::string>(value);
    else if (key == "TextFont")
        SetTextFont(std::get<std::string>(value));
    else if (key == "Bold")
        SetBold(std::get<bool>(value));
    else if (key == "Italic")
        SetItalic(std::get<bool>(value));
    else if (key == "Underline")
        SetUnderline(std::get<bool>(value));
    // The rest (Name, Index, the Lock flags, TabPanelIndex, AutoDeactivate, DataSource,
    // DataField, ...) has no visible effect on a window of fixed size without data binding.
}

} // namespace framework
