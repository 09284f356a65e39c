// A window closed inside a handler is released on a timer set as the handler ends: without the
// memory for that timer, the handler still ends and a later one releases the window. A close that
// cannot be made leaves the window open.

#include "failing_allocation.h"
#include "framework/class_record.h"
#include "framework/event_loop.h"
#include "framework/window.h"
#include "support.h"

#include <gtest/gtest.h>

namespace tolvex_test {
namespace {

class CountedWindow : public framework::Window {
  public:
    CountedWindow(const framework::ClassRecord& record, int& released)
        : Window(record), released_(released) {}
    ~CountedWindow() override { ++released_; }

  private:
    int& released_;
};

TEST(ClosedWindowRelease, GoesOnWithoutMemoryForItsTimerAndHappensAtALaterHandlersEnd) {
    const char* className = "ClosedInHandler.ClosedInHandler";
    if (!framework::LookupClass(className))
        framework::RuntimeNewClass(className, &framework::WindowClass());
    bool failedAny = false;
    for (std::int64_t failing = 1;; ++failing) {
        int released = 0;
        framework::Window& window = framework::OpenNewWindow(
            std::make_unique<CountedWindow>(*framework::LookupClass(className), released));
        bool failed = false;
        {
            const failing_allocation::Failing failure(failing);
            framework::AtEventBoundary([&window] { window.Close(); });
            failed = failing_allocation::Failed();
        }
        failedAny = failedAny || failed;
        // A close that failed changed nothing; the next one closes, and its end releases.
        framework::AtEventBoundary([&window] {
            if (!window.IsClosed())
                window.Close();
        });
        HandlePendingEvents();
        EXPECT_EQ(released, 1) << "allocation " << failing << " failed";
        if (!failed)
            break;
    }
    EXPECT_TRUE(failedAny) << "closing the window allocates";
}

} // namespace
} // namespace tolvex_test
