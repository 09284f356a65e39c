#include "offscreen_application.h"

#include "app/application.h"
#include "framework/dialogs.h"
#include "framework/event_loop.h"

#include <QtGlobal>

namespace bench_support {

namespace {

bool started = false;

} // namespace

ui::Window1& OffscreenMainWindow() {
    static ui::Window1* window = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tolvex_bench";
        static char* argv[] = {name, nullptr};
        framework::RuntimeInit(argc, argv, {"Tolvex", "bench"});
        framework::SetDialogHost(std::make_unique<framework::ScriptedDialogHost>());
        app::initialize();
        framework::_RunFrameworkInitialization(framework::Delegate::Action(app::_Startup));
        started = true;
        return &ui::shared::Window1();
    }();
    return *window;
}

// The windows must go while Qt is still there: left to the static destructors, they would be
// destroyed after the application object.
void ShutDownOffscreenApplication() {
    if (!started)
        return;
    app::finalize();
    framework::RuntimeExit();
    started = false;
}

} // namespace bench_support
