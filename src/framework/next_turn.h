#pragma once

#include <functional>

class QObject;

namespace framework::detail {

// Work that runs once at the next turn of the event loop, however often it is asked for until
// then, in the order of the other events posted meanwhile. Asking allocates nothing: the event
// that carries the work is made in advance, so that a change can ask for its notices once it is
// made without a way left to fail.
class NextTurn {
  public:
    // The work runs at an event boundary; it goes with the owner.
    NextTurn(QObject& owner, std::function<void()> work);

    void Ask() noexcept;

  private:
    class Receiver;
    Receiver* receiver_;
};

} // namespace framework::detail
