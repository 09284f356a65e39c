// The interface tests run the real application offscreen: the runtime, every class and the
// start-up routine, with scripted dialogs.

#include "app/application.h"
#include "framework/dialogs.h"
#include "framework/event_loop.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    framework::RuntimeInit(argc, argv, {"Tolvex", TOLVEX_VERSION});
    framework::SetDialogHost(std::make_unique<framework::ScriptedDialogHost>());
    app::initialize();
    framework::_RunFrameworkInitialization(framework::Delegate::Action(app::_Startup));
    const int result = RUN_ALL_TESTS();
    app::finalize();
    framework::RuntimeExit();
    return result;
}
