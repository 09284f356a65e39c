/*
 * Shared helpers for the UI tests. They give access to the scripted dialog host, build fixture
 * paths, pump Qt events, send real or direct clicks, measure how far a painted number is from a
 * double, read listbox cells, and manage a temporary folder. MainWindowTest ties these together.
 * SetUp records how many messages exist, so NewMessages returns only those that come after. Open
 * queues a dialog answer before choosing FileOpen, because the menu command takes its file from
 * the queue. TearDown then closes the main window if it is still the one registered as implicit.
 */
#include "support.h"

#include "framework/menu_dispatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace tolvex_test {

framework::ScriptedDialogHost& Dialogs() {
    // The dynamic_cast on a reference throws std::bad_cast if the current host is not the scripted
    // one.
    return dynamic_cast<framework::ScriptedDialogHost&>(framework::CurrentDialogHost());
}

std::string Fixture(const std::string& name) {
    return std::string(TOLVEX_SOURCE_DIR) + "/tests/fixtures/" + name;
}

void HandlePendingEvents() {
    // A second pass handles events posted while the first pass ran. The deferred deletes then
    // release windows and widgets that were closed or given deleteLater.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the action from inside the event loop and returns the loop's exit code. If nothing exits
// the loop within the given milliseconds, the stop timer ends it with -1.
int LoopStatusAfter(const std::function<void()>& action, int milliseconds) {
    QTimer::singleShot(0, qApp, action);
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    stop.start(milliseconds);
    return QCoreApplication::exec();
}

framework::Window& OpenPlainWindow(const char* className) {
    // The class is registered, as a subclass of the window class, only the first time its name is
    // used. Later calls reuse it.
    if (!framework::LookupClass(className))
        framework::RuntimeNewClass(className, &framework::WindowClass());
    return framework::OpenNewWindow(
        std::make_unique<framework::Window>(*framework::LookupClass(className)));
}

void Click(framework::RectControl& control) {
    Click(control, control.Widget().rect().center());
}

// The point is in the control's own coordinates and is mapped into the top-level window, which
// receives the click.
void Click(framework::RectControl& control, QPoint point) {
    QWidget* topLevel = control.Widget().window();
    QTest::mouseClick(topLevel->windowHandle(), Qt::LeftButton, {},
                      control.Widget().mapTo(topLevel, point));
}

void ClickThrough(framework::RectControl& button) {
    // Calls QAbstractButton::click directly, with no mouse position. The cast throws std::bad_cast
    // if the control's widget is not a button.
    dynamic_cast<QAbstractButton&>(button.Widget()).click();
}

// Gives the error in units of the painted text's last digit. For example, "1.25e3" has 2 decimals
// and exponent 3, so the unit is 10. Against 1250.4 the result is about 0.04, and it can be
// negative within the slack.
double UnitsOffLastDigit(const std::string& painted, double value) {
    const std::size_t e = painted.find('e');
    const std::string mantissa = painted.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    const int exponent = e == std::string::npos ? 0 : std::stoi(painted.substr(e + 1));
    const double unit = std::pow(10.0, exponent - decimals);
    // The difference itself is a double: a few of the value's units of its own are no error.
    const double slack = 4 * std::abs(std::nextafter(value, 0.0) - value);
    return (std::abs(std::strtod(painted.c_str(), nullptr) - value) - slack) / unit;
}

// The unit comes from the value's own exponent, not from the text. For 1234.5 and n = 3, the
// exponent is 3 and the unit is 10, so "1230" gives 0.45.
double UnitsOffSignificantDigit(const std::string& painted, double value, int n) {
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.16e", value);
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    return std::abs(std::strtod(painted.c_str(), nullptr) - value) /
           std::pow(10.0, exponent - (n - 1));
}

double UnitsOffThirdDigit(const std::string& painted, double value) {
    return UnitsOffSignificantDigit(painted, value, 3);
}

std::vector<std::string> HeadingTexts(const framework::Listbox& list) {
    std::vector<std::string> headings;
    for (std::int32_t column = 0; column < list.ColumnCount(); ++column)
        headings.push_back(list.Heading(column));
    return headings;
}

std::vector<std::string> ColumnTexts(const framework::Listbox& list, std::int32_t column) {
    std::vector<std::string> cells;
    for (std::int32_t row = 0; row < list.ListCount(); ++row)
        cells.push_back(list.Cell(row, column));
    return cells;
}

std::vector<std::vector<std::string>> RowTexts(const framework::Listbox& list) {
    std::vector<std::vector<std::string>> rows;
    for (std::int32_t row = 0; row < list.ListCount(); ++row) {
        rows.emplace_back();
        for (std::int32_t column = 0; column < list.ColumnCount(); ++column)
            rows.back().push_back(list.Cell(row, column));
    }
    return rows;
}

TemporaryFolder::TemporaryFolder() {
    std::random_device device;
    // The folder name uses one number drawn from std::random_device.
    path_ = std::filesystem::temp_directory_path() / ("tolvex-ui-" + std::to_string(device()));
    std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void TemporaryFolder::Copy(const std::filesystem::path& from, const std::string& name) const {
    const std::filesystem::path to = path_ / name;
    // Creates any parent folders, so the name may include subfolders. An existing file is
    // overwritten.
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

void MainWindowTest::SetUp() {
    window_ = &ui::shared::Window1();
    // The count is taken before pumping events, so messages that appear during the pump count as
    // new.
    messagesBefore_ = Dialogs().Messages().size();
    HandlePendingEvents();
}

// A test may have closed the window itself; a closed window is released soon after.
void MainWindowTest::TearDown() {
    // Closes the window only if the shared Window1 is still the registered one.
    if (framework::_GetImplicitWindow(ui::Window1::kClassName) == window_)
        window_->Close();
    HandlePendingEvents();
}

std::vector<std::string> MainWindowTest::NewMessages() const {
    const auto& all = Dialogs().Messages();
    return {all.begin() + static_cast<std::ptrdiff_t>(messagesBefore_), all.end()};
}

void MainWindowTest::Open(const std::string& path) {
    // An empty path queues a cancel, so a test can exercise a cancelled open.
    if (path.empty())
        Dialogs().QueueCancel();
    else
        Dialogs().QueueChoice(runtime::FolderItem(path));
    // ASSERT ends this helper, and the test fails, if no handler took the FileOpen menu item.
    ASSERT_TRUE(framework::ChooseMenuItem("FileOpen"));
    HandlePendingEvents();
}

} // namespace tolvex_test
