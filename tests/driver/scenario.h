#pragma once

#include "framework/dialogs.h"
#include "framework/window.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

// Runs scenario commands, one per line, against the running application; see main.cpp for the
// commands. Output goes to one stream, one line per item.
class Scenario {
  public:
    Scenario(framework::ScriptedDialogHost& dialogs, std::istream& in, std::ostream& out);

    // The event loop of a scripted run: reads and runs every command, each after the pending
    // events are handled. Gives 0 at the end of input or after Quit, 2 after an error.
    int Run();

    using Command = std::function<void(std::string_view arguments)>;
    void AddCommand(std::string name, Command command);

  private:
    void runLine(const std::string& line);
    void handlePendingEvents();
    void print(const std::string& line);
    std::string portable(std::string text) const;

    framework::Window& window(std::string_view key) const;
    framework::RectControl& control(std::string_view qualifiedName) const;
    template <typename T> T& controlAs(std::string_view qualifiedName, const char* what) const;

    void seed(std::string_view arguments);
    void resources(std::string_view arguments);
    void choose(std::string_view arguments);
    void menu(std::string_view arguments);
    void click(std::string_view arguments);
    void type(std::string_view arguments);
    void select(std::string_view arguments);
    void show(std::string_view arguments);
    void shown(std::string_view arguments);
    void columns(std::string_view arguments);
    void state(std::string_view arguments);
    void windows();
    static void key(std::string_view arguments);
    void focus();
    static std::string qualifiedName(const framework::Window& window, const std::string& name);
    void snapshot(std::string_view arguments);
    void onWindowEvent(framework::Window& window, framework::WindowEvent event);
    void dispatch(std::string_view line);

    // close and during: a person acting while a run goes on.
    struct DelayedCommand {
        std::int64_t milliseconds;
        std::string line;
    };
    void close(std::string_view arguments);
    void during(std::string_view arguments);
    void startDelayedCommands();
    void finishDelayedCommands();
    void runDelayed(const std::string& line);

    framework::ScriptedDialogHost& dialogs_;
    std::istream& in_;
    std::ostream& out_;
    std::string workingFolder_;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<std::string> pendingErrors_;
    // Snapshots of windows that are not open yet, taken when such a window closes.
    std::multimap<std::string, std::string, std::less<>> pendingSnapshots_;
    std::vector<DelayedCommand> delayed_; // to run during the next command
    int delayedRunning_ = 0;              // started with a command, not run yet
};

} // namespace driver
