// The framework under the program: packed design properties, control events, the event
// boundary, message boxes and lists.

#include "framework/button_controls.h"
#include "framework/event_loop.h"
#include "framework/listbox.h"
#include "framework/property_text.h"
#include "framework/text_controls.h"
#include "runtime/background.h"
#include "support.h"
#include "ui/window1_design.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <thread>

namespace tolvex_test {
namespace {

using framework::Color;
using framework::DecodeProperties;
using framework::EncodeProperties;
using framework::Property;
using framework::PropertyList;

// Each entry is its name, a blank, then a value whose bytes depend on its kind. A 32-bit number is
// four big-endian bytes (INT32_MIN is 80 00 00 00, 258 is 00 00 01 02), and a color is three
// bytes. Text is a four-byte big-endian length followed by its UTF-8 bytes ("Né" is 3 bytes: N,
// C3, A9), and a Boolean is one byte. The lengths passed to std::string keep the embedded zero
// bytes.
TEST(PackedPropertyText, StoresEachKindInItsByteForm) {
    const PropertyList entries = {{"Left", std::int32_t{INT32_MIN}},
                                  {"Top", std::int32_t{258}},
                                  {"TextColor", Color{1, 2, 255}},
                                  {"Caption", std::string("Né")},
                                  {"Enabled", true}};
    const std::string expected =
        std::string("Left \x80\x00\x00\x00", 9) + std::string("Top \x00\x00\x01\x02", 8) +
        std::string("TextColor \x01\x02\xFF", 13) +
        std::string("Caption \x00\x00\x00\x03N\xC3\xA9", 15) + std::string("Enabled \x01", 9);
    EXPECT_EQ(EncodeProperties(entries), expected);
    EXPECT_EQ(DecodeProperties(expected), entries);
    // Empty text still carries its four-byte length of zero, so the entry is 5 + 4 = 9 bytes.
    EXPECT_EQ(EncodeProperties({{"Text", std::string()}}), std::string("Text \0\0\0\0", 9));
}

TEST(PackedPropertyText, RefusesAValueOfTheWrongKindAndMalformedTexts) {
    // The name fixes the kind: "Left" refuses a Boolean and "Value" refuses a number, and both
    // throw a RuntimeException.
    EXPECT_THROW(EncodeProperties({{"Left", true}}), runtime::RuntimeException);
    EXPECT_THROW(EncodeProperties({{"Value", std::int32_t{1}}}), runtime::RuntimeException);
    const std::string malformed[] = {
        std::string("Left \x00\x00", 7), // a number cut short
        std::string("Caption \x00\x00\x00\x09"
                    "ab",
                    14),                // fewer bytes than the count
        std::string("Enabled \x02", 9), // a Boolean other than 0 or 1
        "Enabled",                      // no blank after the name
    };
    // The streamed text shows which malformed input failed to throw.
    for (const std::string& text : malformed)
        EXPECT_THROW(DecodeProperties(text), runtime::RuntimeException) << text;
}

// Encoding the design table and decoding the text gives the table's values back.
TEST(PackedPropertyText, RoundTripsEveryControlOfTheMainWindow) {
    for (const ui::ControlDesign& design : ui::Window1Controls()) {
        SCOPED_TRACE(design.name);
        const PropertyList entries = ui::DesignProperties(design);
        // The design's entries must survive a pass through the packed text unchanged. The decoded
        // values are then checked against the design fields they come from.
        const PropertyList decoded = DecodeProperties(ui::PackedProperties(design));
        ASSERT_EQ(decoded, entries);
        const auto value = [&decoded](const char* name) {
            for (const Property& entry : decoded)
                if (entry.name == name)
                    return entry.value;
            // A missing entry throws, so the test fails naming that entry instead of reading an
            // empty value.
            throw std::runtime_error(std::string("no entry ") + name);
        };
        EXPECT_EQ(decoded.front().name, "Name");
        EXPECT_EQ(decoded.back().name, "InitialParent");
        EXPECT_EQ(std::get<std::string>(value("Name")), design.name);
        // Every control carries INT32_MIN as its Index.
        EXPECT_EQ(std::get<std::int32_t>(value("Index")), INT32_MIN);
        EXPECT_EQ(std::get<std::int32_t>(value("Left")), design.left);
        EXPECT_EQ(std::get<std::int32_t>(value("Height")), design.height);
        EXPECT_EQ(std::get<std::int32_t>(value("TabIndex")), design.tabIndex);
        EXPECT_EQ(std::get<std::string>(value("InitialParent")), design.group);
        EXPECT_EQ(std::get<std::string>(value("TextFont")), "System");
    }
}

TEST(PackedPropertyText, GivesEachClassItsEntriesInOrder) {
    const auto namesOf = [](const char* control) {
        for (const ui::ControlDesign& design : ui::Window1Controls())
            if (std::string(design.name) == control) {
                std::vector<std::string> names;
                for (const Property& entry : ui::DesignProperties(design))
                    names.push_back(entry.name);
                return names;
            }
        return std::vector<std::string>{};
    };
    // Every class begins with these twelve entries and ends with InitialParent; only the entries
    // in between differ.
    const std::vector<std::string> head = {"Name",      "Index",      "Left",          "Top",
                                           "Width",     "Height",     "LockLeft",      "LockTop",
                                           "LockRight", "LockBottom", "TabPanelIndex", "TabIndex"};
    const auto expectClass = [&](const char* control, std::vector<std::string> own) {
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), own.begin(), own.end());
        expected.push_back("InitialParent");
        EXPECT_EQ(namesOf(control), expected) << control;
    };
    expectClass("GroupBox5", {"Caption", "Enabled", "Visible", "HelpTag", "AutoDeactivate",
                              "TextFont", "Bold", "Italic", "Underline"});
    expectClass("K12", {"TabStop", "Caption", "Default", "Cancel", "Enabled", "Visible", "HelpTag",
                        "AutoDeactivate", "TextFont", "Bold", "Italic", "Underline"});
    expectClass("Circle_Box", {"TabStop", "Caption", "Enabled", "Visible", "HelpTag",
                               "AutoDeactivate", "TextFont", "Bold", "Italic", "Underline", "State",
                               "Value", "DataSource", "DataField"});
    // The longer classes are checked by count alone: 12 head entries, the class's own entries, and
    // InitialParent.
    EXPECT_EQ(namesOf("OutBox").size(), 12U + 31U + 1U);
    EXPECT_EQ(namesOf("stepsize").size(), 12U + 27U + 1U);
    EXPECT_EQ(namesOf("StaticText5").size(), 12U + 16U + 1U);
    EXPECT_EQ(namesOf("Form_Popup").size(), 12U + 13U + 1U);
}

// A link carries a label's entries and its address; a canvas its focus and drawing flags.
TEST(PackedPropertyText, GivesTheLinkAndTheCanvasTheirEntries) {
    const auto namesOf = [](ui::ControlKind kind) {
        // A design with only a name and a kind is enough to list the entries that kind writes.
        ui::ControlDesign design;
        design.name = "control";
        design.kind = kind;
        std::vector<std::string> names;
        for (const Property& entry : DecodeProperties(ui::PackedProperties(design)))
            names.push_back(entry.name);
        return names;
    };
    std::vector<std::string> link = namesOf(ui::ControlKind::StaticText);
    // A StaticURL lists the StaticText entries with URL inserted just before the final
    // InitialParent.
    link.insert(link.end() - 1, "URL");
    EXPECT_EQ(namesOf(ui::ControlKind::StaticURL), link);
    const std::vector<std::string> canvas = namesOf(ui::ControlKind::Canvas);
    // The first twelve entries are the common head, so only the canvas's own entries and the
    // closing InitialParent are compared.
    EXPECT_EQ(std::vector<std::string>(canvas.begin() + 12, canvas.end()),
              (std::vector<std::string>{"TabStop", "Visible", "HelpTag", "AutoDeactivate",
                                        "Enabled", "UseFocusRing", "AcceptFocus", "AcceptTabs",
                                        "EraseBackground", "DoubleBuffer", "InitialParent"}));
}

TEST(PackedPropertyText, DescribesTheMainWindowInTwentyOneEntries) {
    const PropertyList entries = DecodeProperties(ui::PackedProperties(ui::Window1Design()));
    // Only some of the window's 21 entries are checked, each by its position.
    ASSERT_EQ(entries.size(), 21U);
    EXPECT_EQ(entries[1], (Property{"Width", std::int32_t{787}}));
    EXPECT_EQ(entries[2], (Property{"Height", std::int32_t{470}}));
    EXPECT_EQ(entries[10], (Property{"BackColor", Color{255, 255, 255}}));
    EXPECT_EQ(entries[11], (Property{"Title", std::string("Tolvex")}));
    EXPECT_EQ(entries[16], (Property{"Resizeable", false}));
    EXPECT_EQ(entries[20], (Property{"MacProcID", std::int32_t{0}}));
}

// A long run calls the hook in every round; Qt gets a turn about every 30 ms, no more.
TEST(BackgroundTask, LetsQtRunAboutEveryThirtyMilliseconds) {
    int turns = 0;
    QTimer everyTurn;
    // A zero-interval timer fires each time Qt's event loop gets to run, so `turns` counts how
    // often the background hook let Qt in. Over 100 ms, turns about 30 ms apart give three or
    // four, and the bounds of 1 to 10 leave room for a slow machine.
    QObject::connect(&everyTurn, &QTimer::timeout, [&turns] { ++turns; });
    everyTurn.start(0);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100))
        runtime::RuntimeBackgroundTask();
    EXPECT_GE(turns, 1);
    EXPECT_LE(turns, 10);
}

// A window of its own for each test, with the controls the test adds.
class FrameworkWindow : public ::testing::Test {
  protected:
    // Messages already shown are counted here, so NewMessages returns only those this test raised.
    void SetUp() override {
        window_ = &OpenPlainWindow("TestWindow.TestWindow");
        messagesBefore_ = Dialogs().Messages().size();
    }
    void TearDown() override {
        // The window is closed only if its class name still finds it, since a test may already
        // have closed it.
        if (framework::_GetImplicitWindow("TestWindow.TestWindow") == window_)
            window_->Close();
        // Queued events run here, so none left over by this test reaches the next.
        HandlePendingEvents();
    }
    // The control is named, placed and sized, then queued events run so its widget is in place
    // before a test clicks it. The default rect is at 10, 10 and 120 × 22 pixels.
    template <typename T> T& Add(const char* name, QRect rect = QRect(10, 10, 120, 22)) {
        window_->_AddControl(name, std::make_unique<T>());
        T& control = window_->ControlByName<T>(name);
        control.SetLeft(rect.left());
        control.SetTop(rect.top());
        control.SetWidth(rect.width());
        control.SetHeight(rect.height());
        HandlePendingEvents();
        return control;
    }
    std::vector<std::string> NewMessages() const {
        const auto& all = Dialogs().Messages();
        return {all.begin() + static_cast<std::ptrdiff_t>(messagesBefore_), all.end()};
    }

    framework::Window* window_ = nullptr;
    std::size_t messagesBefore_ = 0;
};

TEST_F(FrameworkWindow, CheckBoxClickRunsMouseDownThenTogglesThenAction) {
    auto& box = Add<framework::CheckBox>("Box");
    std::vector<std::string> calls;
    // Returning false from MouseDown lets the click go on. This handler sees the value before the
    // toggle and Action sees it after, giving "down:unchecked" then "action:checked".
    box.InstallEventHandler("MouseDown", framework::Delegate::MouseQuery([&](int, int) {
                                calls.push_back(box.Value() ? "down:checked" : "down:unchecked");
                                return false;
                            }));
    box.InstallEventHandler("Action", framework::Delegate::Action([&] {
                                calls.push_back(box.Value() ? "action:checked"
                                                            : "action:unchecked");
                            }));
    Click(box);
    EXPECT_EQ(calls, (std::vector<std::string>{"down:unchecked", "action:checked"}));
    box.SetValue(false);
    EXPECT_EQ(calls.size(), 2U) << "setting the value in code raises nothing";
}

// A box checked by its design State toggles on every click, like any other.
TEST_F(FrameworkWindow, CheckBoxCheckedByItsStateTogglesOnEachClick) {
    auto& box = Add<framework::CheckBox>("Box");
    // A State of 1 checks the box, so four clicks read false, true, false, true. A State of 0
    // unchecks it again.
    box.ApplyProperty({"State", std::int32_t{1}});
    EXPECT_TRUE(box.Value());
    std::vector<bool> values;
    for (int click = 0; click < 4; ++click) {
        Click(box);
        values.push_back(box.Value());
    }
    EXPECT_EQ(values, (std::vector<bool>{false, true, false, true}));
    box.ApplyProperty({"State", std::int32_t{0}});
    EXPECT_FALSE(box.Value());
}

TEST_F(FrameworkWindow, MouseDownReturningTrueKeepsTheClickAndSendsMouseUp) {
    auto& box = Add<framework::CheckBox>("Box");
    std::vector<std::pair<int, int>> ups;
    bool acted = false;
    // Returning true from MouseDown takes over the click: the box does not toggle and Action is
    // not raised, but MouseUp arrives with the press point (7, 5) relative to the control.
    box.InstallEventHandler("MouseDown",
                            framework::Delegate::MouseQuery([](int, int) { return true; }));
    box.InstallEventHandler(
        "MouseUp", framework::Delegate::MouseAction([&](int x, int y) { ups.emplace_back(x, y); }));
    box.InstallEventHandler("Action", framework::Delegate::Action([&] { acted = true; }));
    Click(box, QPoint(7, 5));
    EXPECT_FALSE(box.Value());
    EXPECT_FALSE(acted);
    EXPECT_EQ(ups, (std::vector<std::pair<int, int>>{{7, 5}})) << "in the control's coordinates";
}

TEST_F(FrameworkWindow, DisabledControlsIgnoreClicks) {
    auto& box = Add<framework::CheckBox>("Box");
    auto& button = Add<framework::PushButton>("Button", QRect(10, 40, 80, 22));
    int events = 0;
    box.InstallEventHandler("MouseDown", framework::Delegate::MouseQuery([&](int, int) {
                                ++events;
                                return false;
                            }));
    button.InstallEventHandler("Action", framework::Delegate::Action([&] { ++events; }));
    // While disabled, neither control raises an event and the box does not toggle. Once the button
    // is enabled again, its next click counts.
    box.SetEnabled(false);
    button.SetEnabled(false);
    Click(box);
    Click(button);
    EXPECT_FALSE(box.Value());
    EXPECT_EQ(events, 0);
    button.SetEnabled(true);
    Click(button);
    EXPECT_EQ(events, 1);
}

// A field that becomes multi-line, or single-line again, gets a new widget: what the old one
// showed goes over to it.
TEST_F(FrameworkWindow, AnEditFieldKeepsWhatItShowsWhenItChangesItsLines) {
    auto& field = Add<framework::EditField>("Field", QRect(10, 10, 120, 60));
    // Every setting is made before the line mode changes. The loop switches to multi-line and
    // back, checking both times that each setting reaches the new widget.
    field.SetText("one\ttwo");
    field.SetReadOnly(true);
    field.SetAlignment(2);
    field.SetTextColor(Color{10, 20, 30});
    field.SetBackColor(Color{200, 210, 220});
    field.SetEnabled(false);
    field.ApplyProperty({"Border", false});
    field.ApplyProperty({"HelpTag", std::string("tip")});
    for (const bool multiline : {true, false}) {
        SCOPED_TRACE(multiline ? "multi-line" : "single-line");
        field.SetMultiline(multiline);
        ASSERT_EQ(field.Multiline(), multiline);
        QWidget& widget = field.Widget();
        EXPECT_EQ(field.Text(), "one\ttwo");
        EXPECT_TRUE(field.ReadOnly());
        EXPECT_EQ(field.Alignment(), 2);
        EXPECT_EQ(widget.palette().color(QPalette::Text), QColor(10, 20, 30));
        EXPECT_EQ(widget.palette().color(QPalette::Base), QColor(200, 210, 220));
        EXPECT_FALSE(widget.isEnabled());
        EXPECT_EQ(widget.toolTip(), "tip");
        EXPECT_EQ(widget.geometry(), QRect(10, 10, 120, 60));
        // Border false shows as no frame on the multi-line widget and as a frameless line edit on
        // the single-line one.
        if (multiline)
            EXPECT_EQ(field.TextWidget()->frameShape(), QFrame::NoFrame);
        else
            EXPECT_FALSE(field.LineWidget()->hasFrame());
    }
}

TEST_F(FrameworkWindow, HandlersMustMatchTheEventsSignature) {
    auto& button = Add<framework::PushButton>("Button");
    // The delegate's kind must fit the event: a Query cannot serve Action, an Action cannot serve
    // Change, and _AddMenuHandler refuses an Action for "FileOpen".
    EXPECT_THROW(
        button.InstallEventHandler("Action", framework::Delegate::Query([] { return true; })),
        runtime::RuntimeException);
    EXPECT_THROW(button.InstallEventHandler("Change", framework::Delegate::Action([] {})),
                 runtime::RuntimeException);
    EXPECT_THROW(window_->_AddMenuHandler("FileOpen", framework::Delegate::Action([] {})),
                 runtime::RuntimeException);
}

// Memory that runs out is told in plain words, not as an error of the program.
TEST_F(FrameworkWindow, AnExceptionInAHandlerIsReportedAndTheProgramGoesOn) {
    const struct {
        std::function<void()> fail;
        const char* report;
    } cases[] = {
        {[] { throw runtime::RuntimeException("the disk is on fire"); },
         "An unexpected error occurred: the disk is on fire"},
        {[] { throw std::bad_alloc(); }, "Not enough memory to complete that action."},
    };
    int top = 10;
    for (const auto& c : cases) {
        // Each button is named after the report it expects and placed 30 pixels below the previous
        // one, at tops 40 and 70, so the buttons never overlap.
        auto& button = Add<framework::PushButton>(c.report, QRect(10, top += 30, 120, 22));
        int clicks = 0;
        button.InstallEventHandler("Action", framework::Delegate::Action([&] {
                                       // The handler fails on the first click only. The second
                                       // click shows that the handler is still installed and runs
                                       // to its end.
                                       if (++clicks == 1)
                                           c.fail();
                                   }));
        const std::size_t messages = NewMessages().size();
        ::testing::internal::CaptureStderr();
        // Standard error is captured around the click to check that the report is written there
        // too.
        Click(button);
        const std::string errorOutput = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(NewMessages().size(), messages + 1);
        EXPECT_EQ(NewMessages().back(), c.report);
        EXPECT_NE(errorOutput.find(c.report), std::string::npos);
        Click(button);
        EXPECT_EQ(clicks, 2);
        // An event depth of zero after the failure shows that the exception left no event counted
        // as still running.
        EXPECT_EQ(framework::EventDepth(), 0);
    }
}

TEST_F(FrameworkWindow, ControlNamesAreUniqueAndFoundInCreationOrder) {
    Add<framework::StaticText>("First");
    Add<framework::EditField>("Second");
    // A second control named "First" is refused and not added, so the count stays at two.
    EXPECT_THROW(Add<framework::StaticText>("First"), runtime::RuntimeException);
    ASSERT_EQ(window_->ControlCount(), 2);
    EXPECT_EQ(window_->Control(1).Name(), "Second");
    // Index 2 lies past the two controls. A lookup by a missing name returns nullptr rather than
    // throwing.
    EXPECT_THROW(window_->Control(2), runtime::OutOfBoundsException);
    EXPECT_EQ(framework::RuntimeWindowControlByName(*window_, "Third"), nullptr);
}

TEST_F(FrameworkWindow, ClosedWindowsStayUsableUntilNoHandlerRuns) {
    auto& label = Add<framework::StaticText>("Label");
    auto& button = Add<framework::PushButton>("Button", QRect(10, 40, 80, 22));
    std::string textAfterClose;
    button.InstallEventHandler("Action", framework::Delegate::Action([&] {
                                   // The window closes inside its own handler, and events run as
                                   // they do in a long run. The label can still be written and
                                   // read until the handler returns, and after the click the class
                                   // name no longer finds the window.
                                   window_->Close();
                                   HandlePendingEvents(); // a long run letting Qt paint
                                   label.SetText("still here");
                                   textAfterClose = label.Text();
                               }));
    Click(button);
    EXPECT_EQ(textAfterClose, "still here");
    EXPECT_EQ(framework::_GetImplicitWindow("TestWindow.TestWindow"), nullptr);
}

// Start-up opens windows outside any handler; a window that closes itself while it is being
// made must still outlive its construction, even when the work lets Qt run.
TEST(WindowConstruction, AWindowClosedWhileItIsMadeOutlivesItsConstruction) {
    const char* className = "SelfClosingWindow.SelfClosingWindow";
    // The class is registered only on the first run in a process, and later runs reuse it.
    if (!framework::LookupClass(className)) {
        framework::ClassRecord& record =
            framework::RuntimeNewClass(className, &framework::WindowClass());
        record.BindEvent({"Open", "SelfClosingWindow.Open", [](framework::Window& window) {
                              window.Close();
                              HandlePendingEvents(); // a long run letting Qt paint
                              window.SetTitle("still here");
                          }});
    }
    // With no handler running, the close made by the Open handler must not free the window before
    // OpenNewWindow returns, so its title, closed state and hidden state can still be read.
    ASSERT_EQ(framework::EventDepth(), 0);
    framework::Window& window = framework::OpenNewWindow(
        std::make_unique<framework::Window>(*framework::LookupClass(className)));
    EXPECT_EQ(window.Title(), "still here");
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(window.Visible());
    EXPECT_EQ(framework::_GetImplicitWindow(className), nullptr);
    HandlePendingEvents();
}

TEST_F(FrameworkWindow, ClosingAWindowWithoutAMenuBarLeavesTheProgramRunning) {
    EXPECT_EQ(LoopStatusAfter([this] { window_->Close(); }, 200), -1);
}

using WindowOrder = std::vector<framework::Window*>;

// The frontmost windows; the program's own main window may lie behind them.
WindowOrder FrontWindows(std::size_t count) {
    // The list from WindowsFrontToBack is cut to the first `count` windows, or to fewer if fewer
    // are open.
    WindowOrder order = framework::WindowsFrontToBack();
    order.resize(std::min(count, order.size()));
    return order;
}

// Activating the owner leaves the kept window ahead of it; other windows come and go in front
// of both as ever.
TEST_F(FrameworkWindow, AWindowKeptInFrontOfItsOwnerStaysAheadOfItUntilItCloses) {
    framework::Window& owner = *window_;
    framework::Window& other = OpenPlainWindow("OtherWindow.OtherWindow");
    framework::Window& kept = OpenPlainWindow("KeptWindow.KeptWindow");
    // A window kept in front of its owner gets the owner's window as its transient parent and the
    // Dialog type, while the owner stays a plain Window.
    kept.KeepInFrontOf(owner);
    EXPECT_TRUE(kept.Visible()) << "shown again after Qt's change of parent";
    EXPECT_EQ(kept.Widget().windowHandle()->transientParent(), owner.Widget().windowHandle());
    EXPECT_EQ(kept.Widget().windowType(), Qt::Dialog) << "X11 marks only dialogs as transient";
    EXPECT_EQ(owner.Widget().windowType(), Qt::Window);
    // Showing the owner makes it active, yet the kept window stays in front of it. A window shown
    // later comes in front of both.
    owner.Show();
    EXPECT_EQ(FrontWindows(3), (WindowOrder{&kept, &owner, &other}));
    EXPECT_EQ(framework::ActiveWindow(), &owner);
    other.Show();
    EXPECT_EQ(FrontWindows(3), (WindowOrder{&other, &kept, &owner}));
    kept.Close();
    // Once the kept window is closed, showing the owner puts it ahead of the other window.
    owner.Show();
    EXPECT_EQ(FrontWindows(2), (WindowOrder{&owner, &other}));
    other.Close();
}

TEST_F(FrameworkWindow, AWindowKeptInFrontClosesFirstWithItsOwner) {
    framework::Window& kept = OpenPlainWindow("KeptWindow.KeptWindow");
    kept.KeepInFrontOf(*window_);
    std::vector<framework::Window*> closing;
    // The observer records each Closing event. It is removed before the test ends because it
    // refers to a vector local to this test.
    framework::SetWindowObserver(
        [&closing](framework::Window& window, framework::WindowEvent event) {
            if (event == framework::WindowEvent::Closing)
                closing.push_back(&window);
        });
    window_->Close();
    framework::SetWindowObserver(nullptr);
    EXPECT_EQ(closing, (WindowOrder{&kept, window_}));
    EXPECT_TRUE(kept.IsClosed());
}

TEST_F(FrameworkWindow, AWindowIsNeverKeptInFrontOfAClosedOne) {
    framework::Window& kept = OpenPlainWindow("KeptWindow.KeptWindow");
    window_->Close();
    // Keeping a window in front of a closed one throws, and the window is left with no owner and
    // with its widget not under the closed window's.
    EXPECT_THROW(kept.KeepInFrontOf(*window_), runtime::RuntimeException);
    EXPECT_EQ(kept.KeptInFrontOf(), nullptr);
    EXPECT_NE(kept.Widget().parentWidget(), &window_->Widget());
    kept.Close();
}

// Qt deletes child widgets with their parent, but each Window deletes its own Qt window.
TEST(KeptWindow, OwnerAndKeptWindowMayGoInEitherOrder) {
    const char* className = "KeptWindow.KeptWindow";
    if (!framework::LookupClass(className))
        framework::RuntimeNewClass(className, &framework::WindowClass());
    const framework::ClassRecord& record = *framework::LookupClass(className);
    // Both destruction orders are tried. With the owner gone first, the kept window loses its
    // owner and parent but stays a top-level window. With the kept window gone first, no
    // QMainWindow is left among the owner's children.
    for (const bool ownerFirst : {true, false}) {
        auto owner = std::make_unique<framework::Window>(record);
        auto kept = std::make_unique<framework::Window>(record);
        kept->KeepInFrontOf(*owner);
        EXPECT_EQ(kept->Widget().parentWidget(), &owner->Widget());
        EXPECT_TRUE(kept->Widget().isWindow());
        // A kept window cannot have its owner kept in front of it, and no window can be kept in
        // front of itself.
        EXPECT_THROW(owner->KeepInFrontOf(*kept), runtime::RuntimeException);
        EXPECT_THROW(kept->KeepInFrontOf(*kept), runtime::RuntimeException);
        if (ownerFirst) {
            owner.reset();
            EXPECT_EQ(kept->KeptInFrontOf(), nullptr);
            EXPECT_EQ(kept->Widget().parentWidget(), nullptr);
            EXPECT_TRUE(kept->Widget().isWindow());
        } else {
            kept.reset();
            EXPECT_TRUE(owner->Widget().findChildren<QMainWindow*>().isEmpty());
        }
    }
}

// Each frame gets a class of its own, so each gets its own Layout handler.
std::string framedClassName(std::int32_t frame) {
    return "Frame" + std::to_string(frame) + "Window.Window";
}

// A newly made window of the frame (0: a document window, 1: a movable modal window), in front.
framework::Window& OpenFramedWindow(std::int32_t frame) {
    const std::string className = framedClassName(frame);
    if (!framework::LookupClass(className)) {
        framework::ClassRecord& record =
            framework::RuntimeNewClass(className, &framework::WindowClass());
        // The Layout event sets the window's Frame property to the value captured here.
        record.BindEvent({"Layout", className + ".Layout", [frame](framework::Window& window) {
                              window.ApplyProperty({"Frame", frame});
                          }});
    }
    return framework::OpenNewWindow(
        std::make_unique<framework::Window>(*framework::LookupClass(className)));
}

// While a movable modal window is up, a click on another window is lost, and Escape in it acts
// as its close box; a document window leaves both alone.
TEST_F(FrameworkWindow, AMovableModalWindowBlocksTheOthersAndEscapeClosesIt) {
    auto& button = Add<framework::PushButton>("Button", QRect(10, 40, 80, 22));
    int clicks = 0;
    button.InstallEventHandler("Action", framework::Delegate::Action([&clicks] { ++clicks; }));
    for (const std::int32_t frame : {0, 1}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        framework::Window& framed = OpenFramedWindow(frame);
        clicks = 0;
        // The click on the test window's button is lost with frame 1 and counted with frame 0.
        Click(button);
        EXPECT_EQ(clicks, frame == 1 ? 0 : 1);
        // Escape sent to the framed window closes it only with frame 1. With frame 0 the window
        // stays open and the test closes it itself.
        QTest::keyClick(framed.Widget().windowHandle(), Qt::Key_Escape);
        // A window closed by the user is released soon after: it is asked for by name.
        framework::Window* open = framework::_GetImplicitWindow(framedClassName(frame));
        EXPECT_EQ(open == nullptr, frame == 1);
        if (open)
            open->Close();
        HandlePendingEvents();
    }
}

// Counts the mouse moves that reach a window.
class MouseMoves : public QObject {
  public:
    int count = 0;

  protected:
    // Every mouse move is counted and then passed on, since the base filter returns false and
    // keeps nothing from the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// The user's input queues up as the window system delivers it. A long run's turn lets it through
// while a movable modal window is up, which blocks the input to every other window: its close
// box and Escape must work during the run. Otherwise the input waits until the run ends.
TEST(BackgroundTask, LetsTheUsersInputThroughOnlyWhileAModalWindowIsUp) {
    for (const std::int32_t frame : {0, 1}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        framework::Window& framed = OpenFramedWindow(frame);
        // In the screen's corner, away from the main window: offscreen, the cursor moves over
        // the first window that holds it.
        QWidget& widget = framed.Widget();
        // The window is moved so the bottom-right corner of its frame sits 5 pixels in from the
        // screen's bottom-right corner. The offset between the frame corner and the position is
        // kept while that corner lands on the screen corner minus (5, 5).
        widget.move(QGuiApplication::primaryScreen()->geometry().bottomRight() -
                    widget.frameGeometry().bottomRight() + widget.pos() - QPoint(5, 5));
        HandlePendingEvents();
        const QPoint inside = widget.mapToGlobal(widget.rect().center());
        // No other exposed top-level window may contain the point, so every move there goes to
        // this window.
        for (QWindow* other : QGuiApplication::topLevelWindows())
            ASSERT_TRUE(other == widget.windowHandle() || !other->isExposed() ||
                        !other->geometry().contains(inside));
        // The cursor is placed at the center and those events are handled before the filter is
        // installed, so only the moves below are counted.
        QCursor::setPos(inside);
        HandlePendingEvents();
        MouseMoves moves;
        widget.windowHandle()->installEventFilter(&moves);
        for (const int step : {1, 2}) // offscreen, each a mouse move queued for the window
            QCursor::setPos(inside + QPoint(step, step));
        std::this_thread::sleep_for(std::chrono::milliseconds(40)); // the turn is due
        runtime::RuntimeBackgroundTask();
        // During the turn, the two queued moves get through only with frame 1; with frame 0 they
        // wait.
        EXPECT_EQ(moves.count, frame == 1 ? 2 : 0);
        // Qt's event loop delivers what waits with the next input (on GLib, not before).
        QCursor::setPos(inside);
        HandlePendingEvents();
        // One more move and a turn of the event loop deliver whatever waited, so with either frame
        // three moves arrive.
        EXPECT_EQ(moves.count, 3) << "nothing was lost";
        framed.Close();
        HandlePendingEvents();
    }
}

// What the list's view shows in a cell.
QString shownCell(const framework::Listbox& list, int row, int column) {
    // This reads the view's model, not the list's own cells, so it shows only what has reached the
    // view.
    const QAbstractItemModel& model = *list.View().model();
    return model.data(model.index(row, column)).toString();
}

// Qt's message box takes what looks like markup for rich text unless told otherwise; a message
// that quotes a cell must show its characters as they are. The box is answered from a timer, as
// soon as it exists, so that the test cannot wait on it.
TEST(QtDialogHost, ShowsAMessageAsPlainText) {
    const std::string text = "Line 3, column 1: \"<b>1</b> &amp; <br>2\" is not a number.";
    const auto host = framework::MakeQtDialogHost();
    std::optional<Qt::TextFormat> format;
    QString shown;
    QTimer answer;
    // The timer polls every 10 ms because ShowMessage does not return until the box is answered.
    // It records the box's format and text, then closes the box with Ok.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                format = box->textFormat();
                shown = box->text();
                box->done(QMessageBox::Ok);
            }
    });
    answer.start(10);
    host->ShowMessage(text);
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(*format, Qt::PlainText);
    EXPECT_EQ(shown.toStdString(), text);
}

TEST_F(FrameworkWindow, ListCellsOutsideTheListAreRefused) {
    auto& list = Add<framework::Listbox>("List", QRect(10, 10, 200, 100));
    list.SetColumnCount(3);
    list.AddRow("a");
    // An unset cell inside the list reads as empty. A row past the last, a column past the third,
    // or a column count of zero throws.
    EXPECT_EQ(list.Cell(0, 2), "");
    EXPECT_THROW(list.Cell(1, 0), runtime::OutOfBoundsException);
    EXPECT_THROW(list.SetCell(0, 3, "x"), runtime::OutOfBoundsException);
    EXPECT_THROW(list.SetColumnCount(0), runtime::OutOfBoundsException);
    list.SetHeading(1, "B");
    // DeleteAllRows removes the rows only, so the heading set before it is still there.
    list.DeleteAllRows();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.Heading(1), "B") << "headings stay";
}

TEST_F(FrameworkWindow, ListRowsReachTheViewInOneBatch) {
    auto& list = Add<framework::Listbox>("List", QRect(10, 10, 200, 100));
    int insertions = 0;
    QObject::connect(list.View().model(), &QAbstractItemModel::rowsInserted,
                     [&insertions] { ++insertions; });
    // A thousand AddRow calls reach the view's model only once queued events run, and then as a
    // single rowsInserted signal.
    for (int row = 0; row < 1000; ++row)
        list.AddRow(std::to_string(row));
    EXPECT_EQ(list.ListCount(), 1000);
    EXPECT_EQ(list.View().model()->rowCount(), 0) << "the view hears of them later";
    HandlePendingEvents();
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(list.View().model()->rowCount(), 1000);
    EXPECT_EQ(shownCell(list, 999, 0), "999");
}

TEST_F(FrameworkWindow, ListRowsCanBeAddedInOneStep) {
    auto& list = Add<framework::Listbox>("List", QRect(10, 10, 200, 100));
    list.SetColumnCount(2);
    list.AddRow("first");
    list.AddRows({{"a", "1"}, {"b"}});
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.Cell(1, 1), "1");
    EXPECT_EQ(list.Cell(2, 1), "") << "a short row reads empty beyond its cells";
    // The second row's third cell overflows the two columns, so the whole batch is refused, its
    // valid first row included.
    EXPECT_THROW(list.AddRows({{"c"}, {"d", "2", "3"}}), runtime::OutOfBoundsException);
    EXPECT_EQ(list.ListCount(), 3) << "a refused batch adds no row";
    const int needed = list.ColumnWidthNeeded(0);
    list.AddRows({});
    // An empty batch adds nothing. Two rows with no cells add two empty rows, making 3 + 2 = 5,
    // without changing column 0's needed width.
    list.AddRows({{}, {}});
    EXPECT_EQ(list.ListCount(), 5) << "rows without cells are rows";
    EXPECT_EQ(list.ColumnWidthNeeded(0), needed) << "and change no width";
    HandlePendingEvents();
    EXPECT_EQ(list.View().model()->rowCount(), 5);
    EXPECT_EQ(shownCell(list, 1, 1), "1");
}

// A whole table is replaced in one step, and the cells of several rows are written in one step;
// what either would write outside the list is refused before anything changes.
TEST_F(FrameworkWindow, AListIsReplacedAndItsCellsWrittenInOneStep) {
    auto& list = Add<framework::Listbox>("List", QRect(10, 10, 200, 100));
    list.SetColumnCount(3);
    for (const std::int32_t column : {0, 1, 2})
        list.SetHeading(column, std::string(1, "tab"[column]));
    list.AddRows({{"old", "1", "2"}});
    // ReplaceAll takes its column count from the headings, two here, and pads the short row with
    // an empty cell.
    list.ReplaceAll({"x", "y"}, {{"1", "2"}, {"3"}});
    EXPECT_EQ(list.ColumnCount(), 2);
    EXPECT_EQ(HeadingTexts(list), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(RowTexts(list), (std::vector<std::vector<std::string>>{{"1", "2"}, {"3", ""}}));
    list.SetColumnCount(3);
    EXPECT_EQ(list.Heading(2), "b") << "a heading past the columns stays for a later count";
    // SetCells writes from column 1, down the rows starting at row 0: "a" and "b" go into row 0
    // and "c" into row 1.
    list.SetCells(1, {{"a", "b"}, {"c"}});
    EXPECT_EQ(RowTexts(list),
              (std::vector<std::vector<std::string>>{{"1", "a", "b"}, {"3", "c", ""}}));
    const auto before = RowTexts(list);
    // Column 2 plus two cells passes the third column, and three rows pass the two that exist. A
    // two-cell row does not fit one heading, and no headings means no columns. Each of these is
    // refused with the rows unchanged.
    EXPECT_THROW(list.SetCells(2, {{"d"}, {"e", "f"}}), runtime::OutOfBoundsException);
    EXPECT_THROW(list.SetCells(0, {{"d"}, {"e"}, {"g"}}), runtime::OutOfBoundsException);
    EXPECT_THROW(list.ReplaceAll({"x"}, {{"1", "2"}}), runtime::OutOfBoundsException);
    EXPECT_THROW(list.ReplaceAll({}, {}), runtime::OutOfBoundsException);
    EXPECT_EQ(RowTexts(list), before);
    HandlePendingEvents();
    EXPECT_EQ(list.View().model()->rowCount(), 2);
    EXPECT_EQ(shownCell(list, 1, 1), "c");
}

// Asked for before the rows reach the view, the last row shows once they do.
TEST_F(FrameworkWindow, AListScrollsToItsLastRowOnceItReachesTheView) {
    auto& list = Add<framework::Listbox>("List", QRect(10, 10, 200, 100));
    for (int row = 0; row < 50; ++row)
        list.AddRow(std::to_string(row));
    // The scroll is asked for while the view's model still has no rows. Once events run, row 49
    // lies inside the viewport, and the row added afterwards does not pull the view down.
    list.ScrollToLastRow();
    QTableView& view = list.View();
    EXPECT_EQ(view.model()->rowCount(), 0);
    HandlePendingEvents();
    const QRect last = view.visualRect(view.model()->index(49, 0));
    EXPECT_TRUE(view.viewport()->rect().contains(last));
    list.AddRow("50");
    HandlePendingEvents();
    EXPECT_FALSE(view.viewport()->rect().contains(view.visualRect(view.model()->index(50, 0))))
        << "rows added later stay where the list was scrolled";
}

TEST_F(FrameworkWindow, ClickingAHeadingSortsNothing) {
    auto& list = Add<framework::Listbox>("List", QRect(10, 10, 200, 100));
    list.SetHasHeading(true);
    list.SetColumnSortDirection(-1, 0);
    for (const char* text : {"b", "c", "a"})
        list.AddRow(text);
    HandlePendingEvents();
    QHeaderView& header = *list.View().horizontalHeader();
    // The click lands 5 pixels into the first heading. Afterwards both the list's cell and the
    // view's model still give "b" first.
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(0) + 5, header.height() / 2));
    EXPECT_EQ(list.Cell(0, 0), "b");
    EXPECT_EQ(list.View().model()->data(list.View().model()->index(0, 0)).toString(), "b");
}

} // namespace
} // namespace tolvex_test
