// A window closed by a handler is released once no handler runs, from a timer set when the
// outermost handler ends. That end may not throw: should memory run out for the timer, the
// program goes on and the window waits for the end of a later handler.

#include "failing_allocation.h"
#include "framework/event_loop.h"
#include "support.h"

#include <QMainWindow>
#include <QPointer>
#include <gtest/gtest.h>

namespace tolvex_test {
namespace {

TEST(ClosedWindows, WaitForALaterHandlerWhenMemoryRunsOutToReleaseThem) {
    framework::Window& window = OpenPlainWindow("ClosedWindowsTest");
    const QPointer<QWidget> frame(&window.Widget());
    framework::AtEventBoundary([&window] {
        window.Close();
        failing_allocation::FailNth(1); // the timer's, as the handler ends
    });
    const bool failed = failing_allocation::Failed();
    failing_allocation::FailNth(0);
    ASSERT_TRUE(failed);
    framework::AtEventBoundary([] {});
    HandlePendingEvents();
    EXPECT_TRUE(frame.isNull()) << "the window was never released";
}

} // namespace
} // namespace tolvex_test
