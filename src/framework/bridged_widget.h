#pragma once

#include "framework/control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

namespace framework::detail {

// True for the keys of the Edit menu's commands. A focused widget leaves them to the menu, whose
// dispatch hands them back to an edit field that can act on them: so Copy with no selection
// in a field still copies what the window copies.
inline bool IsEditMenuKey(const QKeyEvent& key) {
    return key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut) ||
           key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Undo);
}

// A Qt widget that reports mouse presses, releases, enter and exit to its control first. A
// disabled widget gets no mouse events from Qt, so a disabled control raises none either.
template <typename QtWidget> class Bridged : public QtWidget {
  public:
    template <typename... Args>
    explicit Bridged(RectControl& owner, Args&&... args)
        : QtWidget(std::forward<Args>(args)...), owner_(owner) {}

  protected:
    RectControl& owner() const { return owner_; }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            IsEditMenuKey(*static_cast<QKeyEvent*>(event)))
            return false;
        return QtWidget::event(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && owner_.DeliverMousePress(x(event), y(event))) {
            event->accept();
            return;
        }
        QtWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && owner_.DeliverMouseRelease(x(event), y(event))) {
            event->accept();
            return;
        }
        QtWidget::mouseReleaseEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (owner_.TracksMouse()) {
            event->accept();
            return;
        }
        QtWidget::mouseMoveEvent(event);
    }

    void enterEvent(QEnterEvent* event) override {
        owner_.DeliverMouseEnter();
        QtWidget::enterEvent(event);
    }

    void leaveEvent(QEvent* event) override {
        owner_.DeliverMouseExit();
        QtWidget::leaveEvent(event);
    }

  private:
    static std::int32_t x(const QMouseEvent* event) { return event->position().toPoint().x(); }
    static std::int32_t y(const QMouseEvent* event) { return event->position().toPoint().y(); }

    RectControl& owner_;
};

// A hidden parent for controls made but not yet added to a window.
QWidget* Nursery();
void ReleaseNursery();

} // namespace framework::detail
