/*
 * The scenario driver's command interpreter. Run installs a window observer, then reads input line
 * by line, pumping Qt's events before each line and sending the first word through the
 * name-to-handler table the constructor fills. Handlers find controls by window key and name, act
 * on them through Qt input (mouse clicks, key events, typed text) or framework setters, and report
 * through print, which rewrites working-folder paths as "./". A command's failure is thrown as
 * Failure and becomes "error: ..." with status 2. Errors raised inside the event loop (unanswered
 * dialogs, delayed commands, deferred snapshots) wait in pendingErrors_ until the current command
 * ends.
 */
#include "scenario.h"

#include "framework/application.h"
#include "framework/button_controls.h"
#include "framework/clipboard.h"
#include "framework/event_loop.h"
#include "framework/listbox.h"
#include "framework/menu_dispatch.h"
#include "framework/picture_controls.h"
#include "framework/text_controls.h"
#include "framework/window.h"
#include "runtime/random.h"
#include "ui/static_url.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace driver {

namespace {

// A failed command: its message follows "error: ".
struct Failure {
    std::string message;
};

// The class name of each window a scenario can name.
const std::map<std::string, std::string, std::less<>> kWindowClasses = {
    {"main", "Window1.Window1"},
    {"progress", "Progress.Progress"},
    {"about", "AquaAboutBox.AquaAboutBox"},
};

// Maps a scenario's window key to its class name, for example "about" to
// "AquaAboutBox.AquaAboutBox"; an unknown key throws, so callers never get an empty name.
const std::string& windowClass(std::string_view key) {
    const auto found = kWindowClasses.find(key);
    if (found == kWindowClasses.end())
        throw Failure{"unknown window \"" + std::string(key) + "\""};
    return found->second;
}

// Splits at the first space only, so the rest keeps any further spaces: "Field a b" gives "Field"
// and "a b". Without a space the whole text is the word and the rest is empty; a leading space
// gives an empty word.
std::pair<std::string_view, std::string_view> splitFirstWord(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return {text, {}};
    return {text.substr(0, blank), text.substr(blank + 1)};
}

// from_chars takes no leading blanks or "+", and the end check rejects trailing text. So "12x", ""
// and values beyond the int64 range all throw instead of returning a partial number.
std::int64_t parseInteger(std::string_view text, const char* what) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw Failure{std::string(what) + " must be a whole number, not \"" + std::string(text) +
                      "\""};
    return value;
}

// Puts a TAB between cells and none before the first; no cells give an empty line.
std::string joined(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i ? "\t" : "") + cells[i];
    return line;
}

enum class ListTexts { Full, Painted };

// A list's heading line (if it has one), then every row, TAB-separated: the texts, or what the
// cells and headings paint of them at the columns' widths.
std::vector<std::string> listLines(const framework::Listbox& list, ListTexts texts) {
    const bool painted = texts == ListTexts::Painted;
    // The cell vector is sized once and reused: every heading and row fills every column, so no
    // text from the previous line survives.
    std::vector<std::string> lines, cells(static_cast<std::size_t>(list.ColumnCount()));
    if (list.HasHeading()) {
        for (std::int32_t column = 0; column < list.ColumnCount(); ++column)
            cells[column] = painted ? list.PaintedHeading(column) : list.Heading(column);
        lines.push_back(joined(cells));
    }
    for (std::int32_t row = 0; row < list.ListCount(); ++row) {
        for (std::int32_t column = 0; column < list.ColumnCount(); ++column)
            cells[column] = painted ? list.PaintedCell(row, column) : list.Cell(row, column);
        lines.push_back(joined(cells));
    }
    return lines;
}

std::string flag(bool value) {
    return value ? "1" : "0";
}

// The fields of `state` that apply to a control, after its name.
std::string describe(const framework::RectControl& control) {
    std::string fields = " enabled=" + flag(control.Enabled());
    if (const auto* box = dynamic_cast<const framework::CheckBox*>(&control))
        return fields + " value=" + flag(box->Value());
    if (const auto* bar = dynamic_cast<const framework::ProgressBar*>(&control))
        return fields + " value=" + std::to_string(bar->Value());
    if (const auto* popup = dynamic_cast<const framework::PopupMenu*>(&control))
        return fields + " value=" + std::to_string(popup->ListIndex()) + " text=" + popup->Text();
    if (const auto* button = dynamic_cast<const framework::PushButton*>(&control))
        return fields + " text=" + button->Caption();
    if (const auto* link = dynamic_cast<const ui::StaticURL*>(&control))
        return fields + " text=" + link->Text() + " url=" + link->URL;
    if (const auto* canvas = dynamic_cast<const framework::Canvas*>(&control)) {
        const auto& picture = canvas->Backdrop();
        return fields + " picture=" +
               (picture ? std::to_string(picture->Width()) + "x" + std::to_string(picture->Height())
                        : "none");
    }
    if (const auto* label = dynamic_cast<const framework::StaticText*>(&control))
        return fields + " text=" + label->Text();
    if (const auto* field = dynamic_cast<const framework::EditField*>(&control))
        return fields + " text=" + field->Text();
    if (const auto* group = dynamic_cast<const framework::GroupBox*>(&control))
        return fields + " text=" + group->Caption();
    return fields;
}

// A key or chord in Qt's portable form ("Tab", "Shift+Tab", "Ctrl+Tab", "Escape", "PgDown"), as
// the keyboard sends it: Shift+Tab arrives as Backtab.
QKeyCombination parseKey(std::string_view text) {
    const QKeySequence sequence = QKeySequence::fromString(
        QString::fromUtf8(text.data(), qsizetype(text.size())), QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        throw Failure{"key needs one key or chord, not \"" + std::string(text) + "\""};
    const QKeyCombination chord = sequence[0];
    // Keeps the other modifiers and swaps only the key, so "Ctrl+Shift+Tab" arrives as
    // Ctrl+Shift+Backtab.
    if (chord.key() == Qt::Key_Tab && chord.keyboardModifiers() & Qt::ShiftModifier)
        return QKeyCombination(chord.keyboardModifiers(), Qt::Key_Backtab);
    return chord;
}

// The text a printable key types; none for a chord with Ctrl, Alt or Meta.
QString typedText(QKeyCombination chord) {
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const int key = chord.key();
    // Only printable ASCII codes type text; keys such as Tab or Escape have Qt codes far above
    // 0x7E, so they send an empty text.
    if (chord.keyboardModifiers() & commands || key < 0x20 || key > 0x7E)
        return {};
    const QChar typed(key);
    // Qt's letter keys carry the upper-case code: "A" types "a", and "Shift+A" types "A".
    return chord.keyboardModifiers() & Qt::ShiftModifier ? typed : typed.toLower();
}

// Where the keyboard's keys go: the focused widget, else the active window.
QWidget& keyTarget() {
    // Falls back from the focused widget to Qt's active window, then to the framework's active
    // window, which can exist while Qt reports none active.
    if (QWidget* focus = QApplication::focusWidget())
        return *focus;
    if (QWidget* active = QApplication::activeWindow())
        return *active;
    if (framework::Window* active = framework::ActiveWindow())
        return active->Widget();
    throw Failure{"no window is open to take the key"};
}

void save(framework::Window& window, const std::string& path) {
    // Renders the window's widget into a pixmap; a path that cannot be written becomes a Failure.
    if (!window.Widget().grab().save(QString::fromStdString(path), "PNG"))
        throw Failure{"could not save a snapshot to " + path};
}

} // namespace

Scenario::Scenario(framework::ScriptedDialogHost& dialogs, std::istream& in, std::ostream& out)
    : dialogs_(dialogs), in_(in), out_(out),
      workingFolder_(std::filesystem::current_path().string()) {
    dialogs_.OnMessage([this](const std::string& text) { print("message: " + text); });
    dialogs_.OnURL([this](const std::string& address) { print("url: " + address); });
    // Pushed instead of thrown because the dialog opens inside event processing, where an
    // exception must not pass; runLine raises it once the command ends.
    dialogs_.OnUnansweredDialog([this](const std::string& title) {
        pendingErrors_.push_back("no answer was queued for the open dialog \"" + title + "\"");
    });
    AddCommand("seed", [this](std::string_view a) { seed(a); });
    AddCommand("choose", [this](std::string_view a) { choose(a); });
    AddCommand("menu", [this](std::string_view a) { menu(a); });
    AddCommand("click", [this](std::string_view a) { click(a); });
    AddCommand("type", [this](std::string_view a) { type(a); });
    AddCommand("select", [this](std::string_view a) { select(a); });
    AddCommand("show", [this](std::string_view a) { show(a); });
    AddCommand("shown", [this](std::string_view a) { shown(a); });
    AddCommand("columns", [this](std::string_view a) { columns(a); });
    AddCommand("state", [this](std::string_view a) { state(a); });
    AddCommand("snapshot", [this](std::string_view a) { snapshot(a); });
    AddCommand("close", [this](std::string_view a) { close(a); });
    AddCommand("during", [this](std::string_view a) { during(a); });
    AddCommand("resources", [this](std::string_view a) { resources(a); });
    AddCommand("front", [this](std::string_view a) { window(a).Show(); });
    AddCommand("windows", [this](std::string_view) { windows(); });
    // key is called without this, so its lambda captures nothing.
    AddCommand("key", [](std::string_view a) { key(a); });
    AddCommand("focus", [this](std::string_view) { focus(); });
}

void Scenario::AddCommand(std::string name, Command command) {
    // A second command of the same name replaces the first.
    commands_[std::move(name)] = std::move(command);
}

int Scenario::Run() {
    // Installed before any line is read, so a window that closes during any command can still
    // fulfil a deferred snapshot.
    framework::SetWindowObserver([this](framework::Window& window, framework::WindowEvent event) {
        onWindowEvent(window, event);
    });
    std::string line;
    try {
        // Stops at end of input or once the application asks to quit; the remaining lines are not
        // read.
        while (!framework::QuitRequested() && std::getline(in_, line)) {
            handlePendingEvents();
            runLine(line);
        }
        handlePendingEvents();
        // A trailing "during" has no command left to run beside, and a deferred snapshot whose
        // window never closed was never taken: both end the run as errors.
        if (!delayed_.empty())
            throw Failure{"no command follows \"during\""};
        if (!pendingSnapshots_.empty())
            throw Failure{"no " + pendingSnapshots_.begin()->first +
                          " window appeared for its snapshot"};
    } catch (const Failure& failure) {
        print("error: " + failure.message);
        return 2;
    } catch (const std::exception& exception) {
        print("error: " + std::string(exception.what()));
        return 2;
    }
    return 0;
}

void Scenario::runLine(const std::string& line) {
    // Blank and comment lines return before delayed commands start, so comment lines between
    // "during" and its command do not take them.
    if (line.empty() || line.front() == '#')
        return;
    // A "during" line only queues, so consecutive ones pile up and all start with the next other
    // command.
    if (!line.starts_with("during "))
        startDelayedCommands();
    dispatch(line);
    // Waits for the started delayed commands before looking at pendingErrors_, so their errors are
    // reported for this line.
    finishDelayedCommands();
    if (!pendingErrors_.empty())
        throw Failure{pendingErrors_.front()};
}

void Scenario::dispatch(std::string_view line) {
    const auto [name, arguments] = splitFirstWord(line);
    const auto command = commands_.find(name);
    if (command == commands_.end())
        throw Failure{"unknown command \"" + std::string(name) + "\""};
    command->second(arguments);
}

void Scenario::handlePendingEvents() {
    // Several rounds let events posted while handling earlier ones, such as a dialog answer that
    // closes a window, be handled too before the next command.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Sent explicitly so that objects scheduled with deleteLater are gone before the next command
    // runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Scenario::print(const std::string& line) {
    // Flushed at each line, so output already printed stays in order with a later error and the
    // exit.
    out_ << portable(line) << '\n' << std::flush;
}

std::string Scenario::portable(std::string text) const {
    // Only the folder followed by "/" is replaced: with folder /w, "/w/a.txt" prints "./a.txt",
    // while "/w" alone stays as it is.
    const std::string prefix = workingFolder_ + "/";
    for (std::size_t at = text.find(prefix); at != std::string::npos;
         at = text.find(prefix, at + 2))
        text.replace(at, prefix.size(), "./");
    return text;
}

framework::Window& Scenario::window(std::string_view key) const {
    // Finds an open window by class name; a class with no open window gives null, which becomes a
    // Failure.
    framework::Window* open = framework::_GetImplicitWindow(windowClass(key));
    if (!open)
        throw Failure{"the " + std::string(key) + " window is not open"};
    return *open;
}

framework::RectControl& Scenario::control(std::string_view qualifiedName) const {
    std::string_view windowKey = "main", name = qualifiedName;
    // Text before the first dot is the window key: "about.Link" names Link in the about window,
    // and a name without a dot names a control of the main window.
    if (const std::size_t dot = qualifiedName.find('.'); dot != std::string_view::npos) {
        windowKey = qualifiedName.substr(0, dot);
        name = qualifiedName.substr(dot + 1);
    }
    framework::RectControl* found = framework::RuntimeWindowControlByName(window(windowKey), name);
    if (!found)
        throw Failure{"no control named \"" + std::string(qualifiedName) + "\""};
    return *found;
}

template <typename T>
T& Scenario::controlAs(std::string_view qualifiedName, const char* what) const {
    // A control of the wrong kind fails with the given description, as in "\"X\" is not a popup
    // menu".
    auto* typed = dynamic_cast<T*>(&control(qualifiedName));
    if (!typed)
        throw Failure{"\"" + std::string(qualifiedName) + "\" is not " + what};
    return *typed;
}

void Scenario::seed(std::string_view arguments) {
    // The cast wraps negative seeds: "seed -1" seeds with 2^64 - 1.
    runtime::SeedRnd(static_cast<std::uint64_t>(parseInteger(arguments, "the seed")));
}

void Scenario::resources(std::string_view arguments) {
    if (arguments.empty())
        throw Failure{"resources needs a folder"};
    framework::OverrideBundleResources(runtime::FolderItem(std::string(arguments)));
}

void Scenario::choose(std::string_view arguments) {
    if (arguments.empty())
        throw Failure{"choose needs a path or \"cancel\""};
    // Only the exact word "cancel" cancels; any other text is queued as a path, and answers are
    // used in the order they were queued.
    if (arguments == "cancel")
        dialogs_.QueueCancel();
    else
        dialogs_.QueueChoice(runtime::FolderItem(std::string(arguments)));
}

void Scenario::menu(std::string_view arguments) {
    if (!framework::ChooseMenuItem(arguments))
        throw Failure{"no menu item named \"" + std::string(arguments) + "\""};
}

void Scenario::click(std::string_view arguments) {
    framework::RectControl& target = control(arguments);
    QWidget& widget = target.Widget();
    QWidget* topLevel = widget.window();
    // The centre is mapped into top-level coordinates because the click is sent to the top-level
    // QWindow, not to the control.
    const QPoint centre = widget.mapTo(topLevel, widget.rect().center());
    QTest::mouseClick(topLevel->windowHandle(), Qt::LeftButton, {}, centre);
}

// Types like a user: focus, select everything, then the new text (or Delete for none).
void Scenario::type(std::string_view arguments) {
    const auto [name, text] = splitFirstWord(arguments);
    auto& field = controlAs<framework::EditField>(name, "an edit field");
    QWidget& widget = field.Widget();
    // A disabled field is left untouched, without an error, as a user could not type into it.
    if (!widget.isEnabled())
        return;
    widget.setFocus();
    // Selecting all first makes the typed keys replace the old text; for empty text a Delete key
    // clears the selection.
    if (QLineEdit* line = field.LineWidget())
        line->selectAll();
    else
        field.TextWidget()->selectAll();
    if (text.empty())
        QTest::keyClick(&widget, Qt::Key_Delete);
    else
        QTest::keyClicks(&widget, QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void Scenario::select(std::string_view arguments) {
    const auto [name, index] = splitFirstWord(arguments);
    auto& popup = controlAs<framework::PopupMenu>(name, "a popup menu");
    const std::int64_t item = parseInteger(index, "the item index");
    // The index is checked before the enabled state, so an out-of-range item fails even on a
    // disabled popup, whose selection otherwise stays unchanged.
    if (item < 0 || item >= popup.ListCount())
        throw Failure{"the popup menu \"" + std::string(name) + "\" has no item " +
                      std::string(index)};
    if (popup.Enabled())
        popup.SetListIndex(static_cast<std::int32_t>(item));
}

void Scenario::show(std::string_view arguments) {
    if (arguments == "clipboard") {
        std::istringstream text(framework::Clipboard().Text());
        // Splits at CR only: "a\rb\r" prints "a" and "b" with no empty last line, and any LF stays
        // inside its line.
        for (std::string line; std::getline(text, line, '\r');)
            print(line);
        return;
    }
    for (const std::string& line :
         listLines(controlAs<framework::Listbox>(arguments, "a list"), ListTexts::Full))
        print(line);
}

void Scenario::shown(std::string_view arguments) {
    for (const std::string& line :
         listLines(controlAs<framework::Listbox>(arguments, "a list"), ListTexts::Painted))
        print(line);
}

void Scenario::columns(std::string_view arguments) {
    const auto& list = controlAs<framework::Listbox>(arguments, "a list");
    for (std::int32_t column = 0; column < list.ColumnCount(); ++column)
        print(std::to_string(column) + " " + std::to_string(list.ColumnWidth(column)) + " " +
              std::to_string(list.ColumnWidthNeeded(column)));
    // The viewport's width is the part the list shows, without its vertical scroll bar.
    print("view " + std::to_string(list.View().viewport()->width()));
}

void Scenario::windows() {
    std::string line = "windows:";
    // Windows of classes that have no scenario key are left out of the line.
    for (framework::Window* open : framework::WindowsFrontToBack())
        for (const auto& [key, className] : kWindowClasses)
            if (open->Class().Name() == className)
                line += " " + key;
    print(line);
}

// A press and a release through the application, as the keyboard's go: Qt's shortcuts, its focus
// chain and the parents of a widget that ignores the key all take part. The release goes where
// the keyboard points after the press.
void Scenario::key(std::string_view arguments) {
    const QKeyCombination chord = parseKey(arguments);
    const QString text = typedText(chord);
    QKeyEvent press(QEvent::KeyPress, chord.key(), chord.keyboardModifiers(), text);
    // The target is found again for the release because the press can move the focus, as Tab does;
    // the release then goes to the new control, as with a keyboard.
    QApplication::sendEvent(&keyTarget(), &press);
    QKeyEvent release(QEvent::KeyRelease, chord.key(), chord.keyboardModifiers(), text);
    QApplication::sendEvent(&keyTarget(), &release);
}

void Scenario::focus() {
    const QWidget* focused = QApplication::focusWidget();
    // Windows are searched front to back, and the first whose control holds the focused widget
    // names it.
    for (framework::Window* open : framework::WindowsFrontToBack())
        if (const framework::RectControl* control = open->ControlHolding(focused)) {
            print("focus: " + qualifiedName(*open, control->Name()));
            return;
        }
    print("focus: none");
}

// A control's name as a scenario gives it: WINDOW.NAME but for the main window's.
std::string Scenario::qualifiedName(const framework::Window& window, const std::string& name) {
    for (const auto& [key, className] : kWindowClasses)
        if (window.Class().Name() == className)
            return key == "main" ? name : key + "." + name;
    // A window of a class without a scenario key is named by its class name.
    return window.Class().Name() + "." + name;
}

void Scenario::state(std::string_view arguments) {
    print(std::string(arguments) + describe(control(arguments)));
}

// A window that is not open yet is taken when one of its class closes: a progress window lives
// only while a run goes on, so a scenario asks for its snapshot before starting the run.
void Scenario::snapshot(std::string_view arguments) {
    const auto [key, path] = splitFirstWord(arguments);
    if (path.empty())
        throw Failure{"snapshot needs a window and a path"};
    // An open window is saved at once; of the windows not yet open, only progress may be deferred,
    // since it opens only while a run goes on.
    if (framework::Window* open = framework::_GetImplicitWindow(windowClass(key))) {
        save(*open, std::string(path));
        return;
    }
    if (key != "progress")
        throw Failure{"the " + std::string(key) + " window is not open"};
    pendingSnapshots_.emplace(std::string(key), std::string(path));
}

void Scenario::onWindowEvent(framework::Window& window, framework::WindowEvent event) {
    // Deferred snapshots are taken as the window closes, while its contents still show the
    // finished run.
    if (event != framework::WindowEvent::Closing)
        return;
    for (auto it = pendingSnapshots_.begin(); it != pendingSnapshots_.end();) {
        if (kWindowClasses.at(it->first) != window.Class().Name()) {
            ++it;
            continue;
        }
        try {
            save(window, it->second);
        } catch (const Failure& failure) {
            // A failed save is queued rather than thrown, since this runs from the window's close
            // inside Qt's event handling.
            pendingErrors_.push_back(failure.message);
        }
        // erase returns the next entry, so every deferred snapshot for this window's class is
        // taken and removed in one pass.
        it = pendingSnapshots_.erase(it);
    }
}

// The close box as a user clicks it. The window system's close of a window that a modal one
// blocks never reaches it (Qt drops it); offscreen there is no such close, and Qt's own would go
// through, so the driver drops it.
void Scenario::close(std::string_view arguments) {
    QWidget& widget = window(arguments).Widget();
    // Another modal window drops the close without a message, as a window system does for a
    // blocked window.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != &widget)
        return;
    widget.close();
}

// Several in a row all act during the command that follows them.
void Scenario::during(std::string_view arguments) {
    const auto [delay, line] = splitFirstWord(arguments);
    const std::int64_t milliseconds = parseInteger(delay, "the delay");
    const std::string_view name = splitFirstWord(line).first;
    if (milliseconds < 0 || line.empty())
        throw Failure{"during needs a delay of 0 ms or more and a command"};
    // The command is checked now, so a typo fails at its own "during" line rather than later from
    // the event loop; a nested "during" is refused because its queue would start only with yet
    // another command.
    if (name == "during" || commands_.find(name) == commands_.end())
        throw Failure{"during cannot run \"" + std::string(name) + "\""};
    delayed_.push_back({milliseconds, std::string(line)});
}

void Scenario::startDelayedCommands() {
    for (DelayedCommand& command : delayed_) {
        // Counted before the timer starts, so finishDelayedCommands waits for each command whose
        // timer has been set, even one with a 0 ms delay.
        ++delayedRunning_;
        QTimer::singleShot(std::chrono::milliseconds(command.milliseconds),
                           QCoreApplication::instance(),
                           [this, line = std::move(command.line)] { runDelayed(line); });
    }
    delayed_.clear();
}

// A command that ended early waits for the commands it started to have run.
void Scenario::finishDelayedCommands() {
    while (delayedRunning_ > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// From the event loop, which no exception may reach: an error waits for the command that runs
// meanwhile to end.
void Scenario::runDelayed(const std::string& line) {
    // Decremented before dispatch, so a delayed command that throws still releases
    // finishDelayedCommands.
    --delayedRunning_;
    try {
        dispatch(line);
    } catch (const Failure& failure) {
        pendingErrors_.push_back(failure.message);
    } catch (const std::exception& exception) {
        pendingErrors_.push_back(exception.what());
    } catch (...) {
        pendingErrors_.push_back("\"" + line + "\" failed");
    }
}

} // namespace driver
