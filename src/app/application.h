#pragma once

#include "framework/dialogs.h"
#include "framework/event_loop.h"

#include <memory>

namespace app {

// What differs between the program on a desktop and a scripted run: who answers the dialogs
// and what runs the event loop.
struct Platform {
    std::unique_ptr<framework::DialogHost> dialogs;
    framework::EventLoop eventLoop;
};

// Qt's dialogs and Qt's event loop.
Platform DesktopPlatform();

// The program from start to end: the runtime, every class, the start-up routine, the event
// loop, the release of the globals. Gives the exit status: 0 after Quit, 1 when the start-up
// failed.
int main(int argc, char** argv, Platform platform);

// Gives the program's windows its icon, "icn.pct" of the Resources folder (the about box's
// icon); without it they keep the window system's.
void SetProgramIcon();
// Registers every class: the framework's own, then Window1, MenuBar1, App, Progress,
// AquaAboutBox and StaticURL.
void initialize();
// Runs the start-up routine and then the event loop; an exception that escapes either is
// reported and ends the run.
void _Main(const framework::EventLoop& eventLoop);
// The document file type, the application object with its menu bar, and the main window.
void _Startup();
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();
// Releases the globals: the framework's, then the file type, then the shared menu bar.
void finalize();

} // namespace app
