#pragma once

#include "framework/delegate.h"
#include "framework/property_target.h"

#include <QFont>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace framework {

class Window;

// The base of every control: one Qt widget, which holds the control's state, placed in its
// window at a rectangle in window coordinates, and the handlers bound to its events by name.
class RectControl : public PropertyTarget {
  public:
    ~RectControl() override;
    RectControl(const RectControl&) = delete;
    RectControl& operator=(const RectControl&) = delete;

    // The class's name as the framework knows it ("StaticText", "Listbox", ...).
    const std::string& ClassName() const { return className_; }
    const std::string& Name() const { return name_; }
    Window* ParentWindow() const { return window_; }
    QWidget& Widget() const { return *widget_; }
    // The name of the group box that frames the control; empty for none.
    const std::string& InitialParent() const { return initialParent_; }
    std::int32_t TabIndex() const { return tabIndex_; }

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    std::int32_t Left() const;
    std::int32_t Top() const;
    std::int32_t Width() const;
    std::int32_t Height() const;
    void SetLeft(std::int32_t left);
    void SetTop(std::int32_t top);
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    // Redraws the control; at once when immediately is true, else at the next paint.
    virtual void Refresh(bool immediately = true);

    float TextSize() const { return textSize_; }
    void SetTextSize(float pixels);
    std::int32_t TextUnit() const { return textUnit_; }
    void SetTextUnit(std::int32_t unit);
    const std::string& TextFont() const { return textFont_; }
    void SetTextFont(std::string family);
    bool Bold() const { return bold_; }
    bool Italic() const { return italic_; }
    bool Underline() const { return underline_; }
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetUnderline(bool underline);

    // Binds the handler to the event of that name. The handler's signature must be the one
    // the event declares.
    void InstallEventHandler(std::string_view event, Delegate handler);

    // The events the framework raises. By default each calls the handler bound to it, if any;
    // a control class that implements an event itself overrides the method and may still
    // raise the bound handler with RaiseEvent. MouseDown returning True sends the release as
    // MouseUp and keeps the press from the widget; x and y are in the control's coordinates.
    virtual void Event_Open();
    virtual bool Event_MouseDown(std::int32_t x, std::int32_t y);
    virtual void Event_MouseUp(std::int32_t x, std::int32_t y);
    virtual void Event_MouseEnter();
    virtual void Event_MouseExit();

    // Calls the handler bound to the event; False when none is bound or it gives no result.
    bool RaiseEvent(std::string_view event, std::int32_t x = 0, std::int32_t y = 0);

    void ApplyProperty(const Property& property) override;

    // Entry points for the control's widget; each is an event boundary. The press and release
    // functions return True when the control took the event and the widget must not see it.
    bool DeliverMousePress(std::int32_t x, std::int32_t y);
    bool DeliverMouseRelease(std::int32_t x, std::int32_t y);
    bool TracksMouse() const { return tracking_; }
    void DeliverMouseEnter();
    void DeliverMouseExit();

  protected:
    RectControl(std::string className, QWidget* widget);

    void DeclareEvent(std::string name, std::string signature);

    // A caption that must fit the control: its text, the space for it and whether it may wrap.
    struct Caption {
        QString text;
        QSize space;
        bool wrap = false;
    };
    virtual std::optional<Caption> CaptionToFit() const { return std::nullopt; }
    // Recomputes the font after a change of size, style, caption or rectangle.
    void UpdateFont();
    // The font of the control's size and style that fits the caption, when there is one.
    QFont FontFor(const std::optional<Caption>& caption) const;
    virtual void ApplyFont(const QFont& font);

    // Puts a new widget in the old one's place, with its rectangle, state, font and colours.
    void ReplaceWidget(QWidget* widget);

  private:
    friend class Window;
    void Attach(Window& window, std::string name);
    const Delegate* handlerFor(std::string_view event) const;

    std::string className_;
    std::string name_;
    Window* window_ = nullptr;
    QWidget* widget_;
    std::vector<std::pair<std::string, std::string>> events_;
    std::vector<std::pair<std::string, Delegate>> handlers_;
    std::string initialParent_;
    std::int32_t tabIndex_ = 0;
    float textSize_ = 0;
    std::int32_t textUnit_ = 0;
    std::string textFont_ = "System";
    bool bold_ = false, italic_ = false, underline_ = false;
    bool tracking_ = false;
};

// _InstallInstanceEventHandler: binds the handler to the control's event of that name.
inline void _InstallInstanceEventHandler(RectControl& control, std::string_view event,
                                         Delegate handler) {
    control.InstallEventHandler(event, std::move(handler));
}

} // namespace framework
