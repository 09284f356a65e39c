#pragma once

#include "framework/delegate.h"

#include <exception>
#include <functional>
#include <string>
#include <type_traits>

namespace framework {

struct ApplicationIdentity {
    std::string name;
    std::string version;
};

// Starts the framework: the Qt application (unless the caller made one, as test programs do), the
// threads Qt paints with and the background-task hook. Call on the thread that will run the event
// loop. When not one thread can start, the process ends with status 1 and kNoThreadReport on
// standard error: the program could not even paint.
void RuntimeInit(int& argc, char** argv, const ApplicationIdentity& identity);
inline constexpr const char* kNoThreadReport =
    "Tolvex cannot start: the system did not let it start a thread.";

// Runs the program's start-up routine.
void _RunFrameworkInitialization(const Delegate& startup);

// What runs the event loop until the program quits and gives the exit status: Qt's own loop in
// the program, a command reader in scripted runs.
using EventLoop = std::function<int()>;
int QtEventLoop();
void _RuntimeRun(const EventLoop& loop);

// Ends the event loop with the status; scripted loops poll QuitRequested.
void Quit(int status = 0);
bool QuitRequested();

// Reports an exception that reached an event boundary: a message box "An unexpected error
// occurred: MESSAGE" (kOutOfMemoryReport when memory ran out) and the same line on standard
// error. Never throws.
void _UnhandledException(std::exception_ptr error);
inline constexpr const char* kOutOfMemoryReport = "Not enough memory to complete that action.";

// Releases the framework's globals at the end of the run: windows, the application object,
// the class records and the dialog host.
void finalize();

// Shuts the runtime down; gives the exit status. When one of Qt's painting threads never started,
// the process ends here with that status instead, since Qt's shutdown would wait for it.
int RuntimeExit();

// The number of event handlers and window constructions running now (nested when their work
// lets Qt paint). Closed windows are released only while it is 0.
int EventDepth();

namespace detail {
class EventScope {
  public:
    EventScope();
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;
};
} // namespace detail

// Every call from Qt into the framework's handlers passes here: an exception stops at this
// boundary, is reported by _UnhandledException and never crosses into Qt. A body with a result
// gives its default value when it fails.
template <typename Body> auto AtEventBoundary(Body&& body) -> std::invoke_result_t<Body> {
    using Result = std::invoke_result_t<Body>;
    detail::EventScope scope;
    try {
        return body();
    } catch (...) {
        _UnhandledException(std::current_exception());
    }
    if constexpr (!std::is_void_v<Result>)
        return Result{};
}

} // namespace framework
