#pragma once

#include "framework/dialogs.h"
#include "framework/listbox.h"
#include "framework/window.h"
#include "ui/window1.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvex_test {

framework::ScriptedDialogHost& Dialogs();

// The path of a file under tests/fixtures.
std::string Fixture(const std::string& name);

// Handles what Qt has pending, closed windows included.
void HandlePendingEvents();

// Runs the application's event loop, in which the action runs; gives the loop's exit status,
// or -1 when nothing ended it within the time.
int LoopStatusAfter(const std::function<void()>& action, int milliseconds = 1000);

// Opens a new window of a plain window class of that name (registered on first use), with no
// controls; the test adds them.
framework::Window& OpenPlainWindow(const char* className);

// A real mouse click at the centre of the control (or at a point in its coordinates).
void Click(framework::RectControl& control);
void Click(framework::RectControl& control, QPoint point);
// A click that reaches the button whatever window is modal, as its keyboard shortcut would.
void ClickThrough(framework::RectControl& button);

// What a list shows: the heading of each column, the cells of one column, and every row with
// the cells of all its columns.
std::vector<std::string> HeadingTexts(const framework::Listbox& list);
std::vector<std::string> ColumnTexts(const framework::Listbox& list, std::int32_t column);
std::vector<std::vector<std::string>> RowTexts(const framework::Listbox& list);

// How far a painted number lies from the value, in units of its own last painted digit, and in
// units of the value's nth (third) significant digit: at most a half when it is rounded
// correctly, and when it keeps n (three) significant digits.
double UnitsOffLastDigit(const std::string& painted, double value);
double UnitsOffSignificantDigit(const std::string& painted, double value, int n);
double UnitsOffThirdDigit(const std::string& painted, double value);

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Copies a file into the folder (or a subfolder of it, made as needed) under a name.
    void Copy(const std::filesystem::path& from, const std::string& name) const;

  private:
    std::filesystem::path path_;
};

// Every test starts with a newly made main window and closes it at the end.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    ui::Window1& Main() const { return *window_; }
    template <typename T> T& Named(const std::string& name) const {
        return window_->ControlByName<T>(name);
    }
    // Messages shown since the test began.
    std::vector<std::string> NewMessages() const;
    // Chooses the file (or cancels, for an empty path) in the next open dialog and runs
    // "Open Data File...".
    void Open(const std::string& path);

  private:
    ui::Window1* window_ = nullptr;
    std::size_t messagesBefore_ = 0;
};

} // namespace tolvex_test
