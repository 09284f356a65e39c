#include "framework/next_turn.h"

#include "framework/event_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <memory>
#include <new>

namespace framework::detail {

namespace {

QEvent::Type nextTurnEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

std::unique_ptr<QEvent> makeEvent() {
    return std::make_unique<QEvent>(nextTurnEvent());
}

} // namespace

// The event for the next request is made once the work has run, outside any change. Should
// memory run out for it, the next request makes it.
class NextTurn::Receiver : public QObject {
  public:
    Receiver(QObject& owner, std::function<void()> work)
        : QObject(&owner), work_(std::move(work)), ready_(makeEvent()) {}

    // Without an event made in advance (memory ran out for it) and none to be had now, the work
    // waits for the next request: the change that asks has been made, and stays made.
    void Ask() noexcept {
        if (asked_)
            return;
        try {
            if (!ready_)
                ready_ = makeEvent();
            QCoreApplication::postEvent(this, ready_.release());
            asked_ = true;
        } catch (const std::bad_alloc&) {
        }
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() != nextTurnEvent())
            return QObject::event(event);
        asked_ = false;
        try {
            if (!ready_)
                ready_ = makeEvent();
        } catch (const std::bad_alloc&) {
        }
        AtEventBoundary(work_);
        return true;
    }

  private:
    std::function<void()> work_;
    std::unique_ptr<QEvent> ready_;
    bool asked_ = false;
};

NextTurn::NextTurn(QObject& owner, std::function<void()> work)
    : receiver_(new Receiver(owner, std::move(work))) {}

void NextTurn::Ask() noexcept {
    receiver_->Ask();
}

} // namespace framework::detail
