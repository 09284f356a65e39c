#pragma once

// The real application for benchmarks that time whole handlers: started once, offscreen, with
// scripted dialogs.

#include "app/application.h"
#include "framework/dialogs.h"
#include "framework/event_loop.h"
#include "ui/window1.h"

#include <QApplication>

namespace bench_support {

inline ui::Window1& OffscreenMainWindow() {
    static ui::Window1* window = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tolvex_bench";
        static char* argv[] = {name, nullptr};
        framework::RuntimeInit(argc, argv, {"Tolvex", "bench"});
        framework::SetDialogHost(std::make_unique<framework::ScriptedDialogHost>());
        app::initialize();
        framework::_RunFrameworkInitialization(framework::Delegate::Action(app::_Startup));
        return &ui::shared::Window1();
    }();
    return *window;
}

} // namespace bench_support
