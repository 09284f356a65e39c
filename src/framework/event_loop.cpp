#include "framework/event_loop.h"

#include "framework/application.h"
#include "framework/bridged_widget.h"
#include "framework/class_record.h"
#include "framework/dialogs.h"
#include "framework/thread_pool.h"
#include "framework/window.h"
#include "runtime/background.h"
#include "runtime/exception.h"

#include <QApplication>
#include <QMainWindow>
#include <QSettings>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <new>

namespace framework {

namespace {

std::unique_ptr<QApplication>& ownedApplication() {
    static std::unique_ptr<QApplication> application;
    return application;
}

int exitStatus = 0;
bool quitRequested = false;
int eventDepth = 0;
thread_local bool onEventThread = false;

// A modal window of ours (a run's progress window) is up. Qt then keeps the user's input from
// every other window, so that input can only reach that window: its close box and Escape.
bool ownModalWindowIsUp() {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    const std::vector<Window*> shown = WindowsFrontToBack();
    return std::any_of(shown.begin(), shown.end(),
                       [modal](const Window* window) { return &window->Widget() == modal; });
}

// At most every ~30 ms the running work lets Qt repaint and run its timers. User input waits
// until the work ends, except while a modal window of ours is up: the user may close it to stop
// the run. Cheap enough to call in every round of a tight loop.
void letQtPaint() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kInterval = std::chrono::milliseconds(30);
    if (!onEventThread)
        return;
    static Clock::time_point last = Clock::now();
    const Clock::time_point now = Clock::now();
    if (now - last < kInterval)
        return;
    last = now;
    QCoreApplication::processEvents(ownModalWindowIsUp() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
}

std::string messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const runtime::RuntimeException& exception) {
        return exception.Message;
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "an error of unknown kind";
    }
}

// Memory that runs out is no fault of the program's: the user is told so in plain words.
std::string reportOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return kOutOfMemoryReport;
    } catch (...) {
        return "An unexpected error occurred: " + messageOf(error);
    }
}

// Tolvex keeps no settings between runs, but Qt's file dialog saves its folder and view as the
// user's settings (QtProject.conf). Settings of the user's scope go to a folder under /dev/null,
// which no one can make: Qt then writes nothing and reads nothing.
void keepNoUserSettings() {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

} // namespace

void RuntimeInit(int& argc, char** argv, const ApplicationIdentity& identity) {
    keepNoUserSettings();
    if (!QCoreApplication::instance())
        ownedApplication() = std::make_unique<QApplication>(argc, argv);
    if (KeepPoolThreads() == 0) {
        std::cerr << kNoThreadReport << std::endl;
        EndProcessNow(1);
    }
    QCoreApplication::setApplicationName(QString::fromStdString(identity.name));
    QCoreApplication::setApplicationVersion(QString::fromStdString(identity.version));
    QApplication::setQuitOnLastWindowClosed(false);
    exitStatus = 0;
    quitRequested = false;
    onEventThread = true;
    runtime::SetBackgroundTaskHook(letQtPaint);
}

void _RunFrameworkInitialization(const Delegate& startup) {
    RegisterFrameworkClasses();
    startup.Invoke();
}

int QtEventLoop() {
    return QApplication::exec();
}

void _RuntimeRun(const EventLoop& loop) {
    exitStatus = loop();
}

// Qt's exit also stops every event loop started later when none runs now, so a scripted run
// (which polls QuitRequested) only sets the flag.
void Quit(int status) {
    quitRequested = true;
    exitStatus = status;
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(status);
}

bool QuitRequested() {
    return quitRequested;
}

void _UnhandledException(std::exception_ptr error) {
    const std::string report = reportOf(error);
    std::cerr << report << std::endl;
    try {
        MsgBox(report);
    } catch (...) {
        std::cerr << "The error could not be shown in a message box." << std::endl;
    }
}

void finalize() {
    detail::DestroyAllWindows();
    ReleaseAppObject();
    ReleaseClassRegistry();
    ReleaseDialogHost();
}

int RuntimeExit() {
    runtime::SetBackgroundTaskHook(nullptr);
    onEventThread = false;
    detail::ReleaseNursery();
    if (PoolHoldsThreadThatNeverStarted())
        EndProcessNow(exitStatus);
    ownedApplication().reset();
    return exitStatus;
}

int EventDepth() {
    return eventDepth;
}

detail::EventScope::EventScope() {
    ++eventDepth;
}

detail::EventScope::~EventScope() {
    if (--eventDepth == 0)
        detail::ReleaseClosedWindowsLater();
}

} // namespace framework
