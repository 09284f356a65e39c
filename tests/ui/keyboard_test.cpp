// The keyboard: the order in which Tab visits a window's controls, and lists that take the focus
// once and pass Tab on.

#include "framework/button_controls.h"
#include "framework/class_record.h"
#include "framework/listbox.h"
#include "framework/tab_order.h"
#include "framework/text_controls.h"
#include "support.h"

#include <QApplication>
#include <QMainWindow>
#include <QTableView>
#include <QTest>

namespace tolvex_test {
namespace {

using framework::TabPlace;

std::vector<std::string> namesInTabOrder(const std::vector<TabPlace>& places) {
    std::vector<std::string> names;
    for (const std::size_t index : framework::TabOrder(places))
        names.push_back(places[index].name);
    return names;
}

TEST(TabOrder, VisitsEachGroupByTabIndexAndWhatItFramesRightAfterIt) {
    struct Case {
        const char* what;
        std::vector<TabPlace> places;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases{
        {"by tab index, not by creation",
         {{"a", "", 2}, {"b", "", 0}, {"c", "", 1}},
         {"b", "c", "a"}},
        {"a group's controls right after it, by their own indexes",
         {{"x", "G", 1}, {"G", "", 1}, {"y", "G", 0}, {"z", "", 0}, {"w", "", 2}},
         {"z", "G", "y", "x", "w"}},
        {"groups inside groups",
         {{"Outer", "", 0}, {"deep", "Inner", 0}, {"Inner", "Outer", 1}, {"first", "Outer", 0}},
         {"Outer", "first", "Inner", "deep"}},
        {"equal indexes in creation order", {{"a", "", 0}, {"b", "", 0}}, {"a", "b"}},
        {"a group that is not there counts as the window",
         {{"a", "Nowhere", 1}, {"b", "", 0}},
         {"b", "a"}},
        {"a control framing itself counts as the window's", {{"a", "a", 0}}, {"a"}},
        {"controls framing each other come last, each once",
         {{"a", "b", 0}, {"b", "a", 0}, {"c", "", 0}},
         {"c", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(namesInTabOrder(c.places), c.order);
    }
}

// Adds a control at the next row of the window, framed by the group ("" for none) at the tab
// index.
template <typename T>
T& addControl(framework::Window& window, const char* name, const char* group,
              std::int32_t tabIndex) {
    window._AddControl(name, std::make_unique<T>());
    T& added = window.ControlByName<T>(name);
    added.ApplyProperty({"TabIndex", tabIndex});
    added.ApplyProperty({"InitialParent", std::string(group)});
    added.SetTop(10 + 30 * (window.ControlCount() - 1));
    added.SetWidth(120);
    added.SetHeight(22);
    return added;
}

// Controls made in another order than their tab indexes give: a button, a group box with a check
// box and a button in it, a list of many rows, a disabled button, an edit field, a label and a
// last button.
void createKeyboardControls(framework::Window& window) {
    using namespace framework;
    addControl<PushButton>(window, "Late", "", 1);
    addControl<PushButton>(window, "Inner2", "Group", 1);
    addControl<GroupBox>(window, "Group", "", 0);
    addControl<CheckBox>(window, "Inner1", "Group", 0);
    auto& list = addControl<Listbox>(window, "List", "", 2);
    list.SetHeight(120);
    for (int row = 0; row < 40; ++row)
        list.AddRow("row " + std::to_string(row));
    addControl<PushButton>(window, "Off", "", 3).SetEnabled(false);
    addControl<EditField>(window, "Field", "", 4);
    addControl<StaticText>(window, "Label", "", 5);
    addControl<PushButton>(window, "Last", "", 6);
}

framework::Window& OpenKeyboardWindow() {
    const std::string className = "KeyboardWindow.KeyboardWindow";
    if (!framework::LookupClass(className))
        framework::RuntimeNewClass(className, &framework::WindowClass())
            .BindEvent({"CreateControls", className + ".CreateControls", createKeyboardControls});
    return framework::OpenNewWindow(
        std::make_unique<framework::Window>(*framework::LookupClass(className)));
}

class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = &OpenKeyboardWindow();
        HandlePendingEvents();
    }
    void TearDown() override {
        window_->Close();
        HandlePendingEvents();
    }

    // Presses the key on the focused widget as the keyboard does; gives the focused control.
    std::string Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QWidget* focus = QApplication::focusWidget();
        EXPECT_NE(focus, nullptr);
        if (focus)
            QTest::keyClick(focus, key, modifiers);
        return Focused();
    }
    std::string Focused() const {
        const framework::RectControl* control = window_->FocusedControl();
        return control ? control->Name() : "none";
    }
    void Focus(const char* name) const {
        window_->FindControl(name)->Widget().setFocus(Qt::TabFocusReason);
        ASSERT_EQ(Focused(), name);
    }
    QTableView& ListView() const {
        return window_->ControlByName<framework::Listbox>("List").View();
    }
    int CurrentRow() const { return ListView().currentIndex().row(); }

    framework::Window* window_ = nullptr;
};

// Each enabled control with a tab stop once per round, whichever way round.
TEST_F(Keyboard, TabGoesRoundTheEnabledTabStopsByTabIndexAndShiftTabBack) {
    const std::vector<std::string> round{"Inner1", "Inner2", "Late", "List", "Field", "Last"};
    Focus("Last");
    for (const std::string& expected : round)
        EXPECT_EQ(Press(Qt::Key_Tab), expected);
    for (auto expected = round.rbegin() + 1; expected != round.rend(); ++expected)
        EXPECT_EQ(Press(Qt::Key_Backtab, Qt::ShiftModifier), *expected);
    EXPECT_EQ(Press(Qt::Key_Backtab, Qt::ShiftModifier), "Last");
}

// A field of several lines that takes Tab as text keeps its place in the tab order, and
// Ctrl+Tab leads on from it either way.
TEST_F(Keyboard, CtrlTabLeavesAFieldThatTakesTab) {
    auto& field = window_->ControlByName<framework::EditField>("Field");
    field.SetMultiline(true);
    field.ApplyProperty({"AcceptTabs", true});
    Focus("List");
    EXPECT_EQ(Press(Qt::Key_Tab), "Field");
    EXPECT_EQ(Press(Qt::Key_Tab), "Field");
    EXPECT_EQ(field.Text(), "\t");
    EXPECT_EQ(Press(Qt::Key_Tab, Qt::ControlModifier), "Last");
    EXPECT_EQ(Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), "Field");
    EXPECT_EQ(Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), "List");
}

// Whichever row is current, and with Ctrl too: the list takes the focus once and passes it on.
TEST_F(Keyboard, TabShiftTabAndCtrlTabLeaveAList) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focus;
    };
    const Case cases[]{
        {Qt::Key_Tab, Qt::NoModifier, "Field"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Late"},
        {Qt::Key_Tab, Qt::ControlModifier, "Field"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "Late"},
    };
    for (const int row : {0, 20, 39}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("row " + std::to_string(row) + ", key " + std::to_string(c.key) +
                         ", modifiers " + std::to_string(c.modifiers.toInt()));
            Focus("List");
            ListView().setCurrentIndex(ListView().model()->index(row, 0));
            EXPECT_EQ(Press(c.key, c.modifiers), c.focus);
        }
    }
}

TEST_F(Keyboard, ArrowsPagesHomeAndEndMoveWithinAListThatKeepsTheFocus) {
    Focus("List");
    struct Step {
        Qt::Key key;
        std::function<bool(int)> rowIs;
        const char* what;
    };
    const Step steps[]{
        {Qt::Key_Home, [](int row) { return row == 0; }, "Home: the first row"},
        {Qt::Key_Down, [](int row) { return row == 1; }, "Down: the next row"},
        {Qt::Key_PageDown, [](int row) { return row > 2 && row < 39; }, "Page Down: a page on"},
        {Qt::Key_End, [](int row) { return row == 39; }, "End: the last row"},
        {Qt::Key_Down, [](int row) { return row == 39; }, "Down at the end stays"},
        {Qt::Key_Up, [](int row) { return row == 38; }, "Up: the row before"},
        {Qt::Key_PageUp, [](int row) { return row > 0 && row < 37; }, "Page Up: a page back"},
        {Qt::Key_Right, [](int row) { return row > 0 && row < 37; }, "Right: the same row"},
        {Qt::Key_Home, [](int row) { return row == 0; }, "Home again"},
        {Qt::Key_Up, [](int row) { return row == 0; }, "Up at the start stays"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(Press(step.key), "List");
        EXPECT_TRUE(step.rowIs(CurrentRow())) << "row " << CurrentRow();
    }
}

// With no window manager to do it (offscreen, a bare X server), the window behind would never
// get the keyboard back: the user's next keys would go nowhere.
TEST_F(Keyboard, AWindowThatClosesWithTheKeyboardGivesItToTheWindowBehind) {
    const char* className = "InFrontWindow.InFrontWindow";
    if (!framework::LookupClass(className))
        framework::RuntimeNewClass(className, &framework::WindowClass());
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "closed by its close box" : "closed by the program");
        Focus("Field");
        framework::Window& inFront = framework::OpenNewWindow(
            std::make_unique<framework::Window>(*framework::LookupClass(className)), window_);
        HandlePendingEvents();
        ASSERT_EQ(QApplication::activeWindow(), &inFront.Widget());
        if (byCloseBox)
            inFront.Widget().close();
        else
            inFront.Close();
        HandlePendingEvents();
        EXPECT_EQ(QApplication::activeWindow(), &window_->Widget());
        EXPECT_EQ(QApplication::focusWidget(), &window_->FindControl("Field")->Widget());
    }
}

} // namespace
} // namespace tolvex_test
