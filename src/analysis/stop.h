#pragma once

// A run the user may stop. The window that shows the run asks for the stop on the event-loop
// thread; every thread of the run looks at it between its steps (the kernels before every
// distance class) and ends its part by throwing RunStopped. The run then unwinds as a failed
// one does: it has built what it makes apart from the state and the table, so nothing changes.

#include <atomic>
#include <exception>

namespace analysis {

class RunStopped : public std::exception {
  public:
    const char* what() const noexcept override { return "The run was stopped."; }
};

class StopRequest {
  public:
    void Ask() noexcept { asked_.store(true, std::memory_order_relaxed); }
    bool Asked() const noexcept { return asked_.load(std::memory_order_relaxed); }
    // Throws RunStopped once the stop is asked for.
    void ThrowIfAsked() const {
        if (Asked())
            throw RunStopped();
    }

  private:
    std::atomic<bool> asked_{false};
};

} // namespace analysis
