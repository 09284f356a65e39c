// Closed windows are released once no handler runs; the end of the handler asks for it. When the
// memory to ask runs out there, in a destructor, the program must go on.

#include "failing_allocation.h"
#include "framework/event_loop.h"
#include "support.h"

#include <QMainWindow>
#include <QPointer>

namespace tolvex_test {
namespace {

TEST(ClosedWindows, AreReleasedAtALaterHandlersEndWhenMemoryRunsOutAtThisOnes) {
    framework::Window& window = OpenPlainWindow("ReleasedWindow.ReleasedWindow");
    const QPointer<QMainWindow> frame(&window.Widget());
    {
        const framework::detail::EventScope handler;
        window.Close();
        failing_allocation::FailNth(1);
    }
    const bool failed = failing_allocation::Failed();
    failing_allocation::FailNth(0);
    EXPECT_TRUE(failed);
    { const framework::detail::EventScope nextHandler; }
    HandlePendingEvents();
    EXPECT_TRUE(frame.isNull());
}

} // namespace
} // namespace tolvex_test
