// A window closed while a handler runs is released once the handler's event ends. Scheduling that
// release takes memory, at a point no failure may leave: without it, the release waits for a
// later event.

#include "failing_allocation.h"
#include "framework/event_loop.h"
#include "framework/window.h"
#include "support.h"
#include "ui/progress.h"

#include <QMainWindow>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

TEST(ClosedWindows, AReleaseWithoutMemoryToScheduleItWaitsForALaterEvent) {
    QPointer<QMainWindow> frame;
    framework::AtEventBoundary([&frame] {
        {
            const ui::ProgressPhase phase(nullptr);
            frame = &framework::_GetImplicitWindow(ui::Progress::kClassName)->Widget();
        }
        failing_allocation::FailNth(1); // the scheduling as this event ends
    });
    const bool failed = failing_allocation::Failed();
    failing_allocation::FailNth(0);
    ASSERT_TRUE(failed) << "the event's end allocated nothing";
    ASSERT_FALSE(frame.isNull());

    framework::AtEventBoundary([] {});
    tolvex_test::HandlePendingEvents();
    EXPECT_TRUE(frame.isNull()) << "the closed window was never released";
}

} // namespace
