/*
 * Runs the program's whole life: main caps the malloc arenas, starts the runtime, installs the
 * dialog host, sets the icon, registers every class, runs the start-up routine and the event loop,
 * then releases the globals. _Main wraps both start-up and the loop, so an exception escaping
 * either is reported and the program quits with status 1. Start-up creates the file type first,
 * then the application object with its shared menu bar, then the main window.
 */
#include "app/application.h"

#include "analysis/limits.h"
#include "app/file_types.h"
#include "framework/application.h"
#include "framework/picture_controls.h"
#include "ui/about_box.h"
#include "ui/application_object.h"
#include "ui/menubar1.h"
#include "ui/progress.h"
#include "ui/static_url.h"
#include "ui/window1.h"

#include <malloc.h>

namespace app {

Platform DesktopPlatform() {
    return {framework::MakeQtDialogHost(), framework::QtEventLoop};
}

int main(int argc, char** argv, Platform platform) {
    // Each malloc arena reserves address space that a limited process may need for its data.
    mallopt(M_ARENA_MAX, analysis::kMallocArenas);
    framework::RuntimeInit(argc, argv, {"Tolvex", TOLVEX_VERSION});
    // platform is taken by value, so its dialog host is moved into the framework while its event
    // loop stays behind for _Main.
    framework::SetDialogHost(std::move(platform.dialogs));
    SetProgramIcon();
    initialize();
    _Main(platform.eventLoop);
    finalize();
    return framework::RuntimeExit();
}

void SetProgramIcon() {
    if (const auto resources = framework::_GetApplicationBundleResources())
        if (const auto picture = framework::OpenAsPicture(resources->Child("icn.pct")))
            framework::SetApplicationIcon(*picture);
}

void initialize() {
    framework::RegisterFrameworkClasses();
    ui::Window1::ctblinit();
    ui::MenuBar1::ctblinit();
    ui::App::ctblinit();
    ui::Progress::ctblinit();
    ui::AquaAboutBox::ctblinit();
    ui::StaticURL::ctblinit();
}

void _Main(const framework::EventLoop& eventLoop) {
    try {
        framework::_RunFrameworkInitialization(framework::Delegate::Action(_Startup));
        framework::_RuntimeRun(eventLoop);
    } catch (...) {
        framework::_UnhandledException(std::current_exception());
        framework::Quit(1);
    }
}

void _Startup() {
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    _MakeDefaultView();
}

void _InitFileTypes() {
    FileTypes::_Initialize();
}

void _NewAppInstance() {
    auto application = std::make_unique<ui::App>();
    // The application only points at the shared menu bar; finalize releases the bar after
    // framework::finalize.
    application->SetMenuBar(&ui::shared::MenuBar1());
    framework::_RuntimeRegisterAppObject(std::move(application));
}

// Every menu handler of the program belongs to a window.
void _ApplicationAddMenuHandlers() {}

// The framework keeps its open windows, so the reference can go.
void _MakeDefaultView() {
    ui::shared::Window1();
}

void finalize() {
    framework::finalize();
    FileTypes::pText__Exit();
    ui::shared::ReleaseMenuBar1();
}

} // namespace app
