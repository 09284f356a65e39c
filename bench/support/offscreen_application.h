#pragma once

// The real application for benchmarks that time whole handlers: started once, offscreen, with
// scripted dialogs, on first use; shut down by the benchmarks' main after the last benchmark, in
// the order the program's own main shuts it down.

#include "ui/window1.h"

namespace bench_support {

ui::Window1& OffscreenMainWindow();

// Closes the windows and ends the runtime if the application was started; else does nothing.
void ShutDownOffscreenApplication();

} // namespace bench_support
