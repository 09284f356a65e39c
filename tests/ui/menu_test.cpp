// The menu bar, its handlers in the main window, and the Edit items a focused field keeps.

#include "framework/application.h"
#include "framework/clipboard.h"
#include "framework/event_loop.h"
#include "framework/listbox.h"
#include "framework/menu_dispatch.h"
#include "framework/text_controls.h"
#include "support.h"
#include "ui/application_object.h"
#include "ui/menubar1.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

namespace tolvex_test {
namespace {

// Each row describes one expected menu item. Shortcuts use the Cmd+ spelling, which the framework
// maps to Ctrl for Qt, as MapsCommandShortcutsToControl checks.
struct ExpectedItem {
    const char* name;
    const char* className;
    const char* text;
    const char* shortcut;
};

void expectMenu(framework::MenuItem& menu, const std::vector<ExpectedItem>& items) {
    // The count is asserted first. On a mismatch the function returns before the loop, which would
    // otherwise index past the expected items. Every item must also auto-enable.
    ASSERT_EQ(menu.Count(), static_cast<std::int32_t>(items.size())) << menu.Name();
    for (std::int32_t i = 0; i < menu.Count(); ++i) {
        const framework::MenuItem& item = menu.Item(i);
        const ExpectedItem& expected = items[static_cast<std::size_t>(i)];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(item.Name(), expected.name);
        EXPECT_EQ(item.ClassName(), expected.className);
        EXPECT_EQ(item.Text(), expected.text);
        EXPECT_EQ(item.KeyboardShortcut(), expected.shortcut);
        EXPECT_TRUE(item.AutoEnable());
    }
}

TEST(MenuBar, HoldsTheFileAndEditMenusInTheirOrder) {
    ui::MenuBar1& bar = ui::shared::MenuBar1();
    // The bar's top level holds only the two menus. Their children are then reached by name
    // through Child.
    expectMenu(bar, {{"FileMenu", "MenuItem", "&File", ""}, {"EditMenu", "MenuItem", "&Edit", ""}});
    expectMenu(*bar.Child("FileMenu"), {{"FileOpen", "MenuItem", "Open Data File...", "Cmd+O"},
                                        {"FileClose", "MenuItem", "Close", ""},
                                        {"FileQuit", "QuitMenuItem", "Quit", "Cmd+Q"}});
    // A "-" text marks the separator, which is still an ordinary MenuItem. About ends the Edit
    // menu with the class AppleMenuItem.
    expectMenu(*bar.Child("EditMenu"), {{"EditUndo", "MenuItem", "Undo", "Cmd+Z"},
                                        {"UntitledMenu0", "MenuItem", "-", ""},
                                        {"EditCut", "MenuItem", "Cut", "Cmd+X"},
                                        {"EditCopy", "MenuItem", "Copy", "Cmd+C"},
                                        {"EditPaste", "MenuItem", "Paste", "Cmd+V"},
                                        {"EditClear", "MenuItem", "Clear", ""},
                                        {"About", "AppleMenuItem", "About Tolvex", ""}});
    // _Lookup finds an item by name anywhere in the bar, including inside a submenu.
    const QAction& separator = bar._Lookup("UntitledMenu0")->Action();
    EXPECT_TRUE(separator.isSeparator());
    EXPECT_TRUE(separator.text().isEmpty()) << "Qt would draw it beside the line";
}

TEST(MenuBar, MapsCommandShortcutsToControl) {
    ui::MenuBar1& bar = ui::shared::MenuBar1();
    // Cmd becomes Ctrl in the QKeySequence. An item with no shortcut text gets an empty sequence.
    EXPECT_EQ(bar._Lookup("FileOpen")->Action().shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(bar._Lookup("EditCopy")->Action().shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_TRUE(bar._Lookup("EditClear")->Action().shortcut().isEmpty());
    // Other modifiers pass through in order, so Shift+Cmd+X becomes Shift+Ctrl+X.
    EXPECT_EQ(framework::ShortcutFromText("Shift+Cmd+X"), QKeySequence("Shift+Ctrl+X"));
}

TEST(MenuBar, IsSharedByTheApplicationAndTheMainWindow) {
    // These are pointer comparisons. The application, the main window and the FileClose accessor
    // must all reach the one shared bar and its items, not equal copies.
    EXPECT_EQ(ui::shared::App().MenuBar(), &ui::shared::MenuBar1());
    EXPECT_EQ(ui::shared::Window1().MenuBar(), &ui::shared::MenuBar1());
    EXPECT_EQ(ui::shared::FileClose(), ui::shared::MenuBar1()._Lookup("FileClose"));
    // An unknown name gives nullptr here rather than throwing, unlike Named for controls.
    EXPECT_EQ(ui::shared::MenuBar1()._Lookup("NoSuchItem"), nullptr);
}

class MainWindowMenus : public MainWindowTest {
  protected:
    // This adds one row with key "1" and Khat "0.5", leaving three empty cells. Copy renders them
    // as trailing tabs: "1\t0.5\t\t\t\r".
    void FillTable() {
        auto& table = Named<framework::Listbox>("OutBox");
        table.AddRow("1");
        table.SetCell(0, 1, "0.5");
    }
    // The selection state decides which Copy path runs. Selected text is copied alone, while a
    // field with no selection makes Copy take the whole table.
    void Focus(const char* fieldName, const char* text, bool selectAll) {
        auto& field = Named<framework::EditField>(fieldName);
        field.SetText(text);
        field.Widget().setFocus();
        if (selectAll)
            field.LineWidget()->selectAll();
        else
            field.LineWidget()->deselect();
    }
    std::string Field(const char* name) { return Named<framework::EditField>(name).Text(); }
};

// Only these three items have handlers in the main window. The other items are taken by a focused
// field or by the about box, as ItemsAreEnabledWhereSomethingTakesThem shows.
TEST_F(MainWindowMenus, BindsOpenCopyAndAboutOnly) {
    for (const char* item : {"FileOpen", "EditCopy", "About"})
        EXPECT_TRUE(Main().HasMenuHandler(item)) << item;
    for (const char* item :
         {"FileClose", "FileQuit", "EditUndo", "EditCut", "EditPaste", "EditClear"})
        EXPECT_FALSE(Main().HasMenuHandler(item)) << item;
}

TEST_F(MainWindowMenus, ItemAccessorsFindTheirItemsByName) {
    EXPECT_EQ(Main().FileOpen(), ui::shared::MenuBar1()._Lookup("FileOpen"));
    ASSERT_NE(Main().About(), nullptr);
    EXPECT_EQ(Main().About()->Text(), "About Tolvex");
    ASSERT_NE(Main().FileQuit(), nullptr);
    // An accessor can exist for an item the bar never builds; it then returns nullptr.
    EXPECT_EQ(Main().UntitledMenu1(), nullptr) << "the bar builds no such item";
}

TEST_F(MainWindowMenus, CopyTakesTheFieldsSelectionOtherwiseTheTable) {
    FillTable();
    Focus("nsimbox", "200", true);
    ASSERT_TRUE(framework::ChooseMenuItem("EditCopy"));
    EXPECT_EQ(framework::Clipboard().Text(), "200");
    Focus("nsimbox", "200", false);
    ASSERT_TRUE(framework::ChooseMenuItem("EditCopy"));
    // The table is copied as its headings and then each row. Cells are separated by tabs and every
    // line, the heading line included, ends in a carriage return.
    EXPECT_EQ(framework::Clipboard().Text(), "t\tKhat\tLhat\tLower Env\tUpper Env\r1\t0.5\t\t\t\r");
}

// The shortcut reaches the menu whatever has the focus, and the menu hands it back to a field
// that has a selection.
TEST_F(MainWindowMenus, CommandCGoesThroughTheMenu) {
    FillTable();
    QWindow* window = Main().Widget().windowHandle();
    // The key press is sent to the window handle, so the test first waits for that window to
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const std::string table = "t\tKhat\tLhat\tLower Env\tUpper Env\r1\t0.5\t\t\t\r";
    const std::pair<const char*, std::string> cases[] = {
        {"selected field", "200"}, {"field without selection", table}, {"table", table}};
    for (const auto& [focus, expected] : cases) {
        // The clipboard is reset to a sentinel each round, so a clipboard left unchanged cannot
        // pass for the expected text.
        framework::Clipboard().SetText("before");
        if (std::string(focus) == "table")
            Named<framework::Listbox>("OutBox").Widget().setFocus();
        else
            Focus("nsimbox", "200", std::string(focus) == "selected field");
        // With the table focused there is no field to hand the shortcut back to, so the result is
        // the same table text as for a field without a selection.
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        HandlePendingEvents();
        EXPECT_EQ(framework::Clipboard().Text(), expected) << focus;
    }
}

TEST_F(MainWindowMenus, CutPasteAndClearActOnTheFocusedField) {
    Focus("WinBox", "1000", true);
    framework::ChooseMenuItem("EditCut");
    EXPECT_EQ(Field("WinBox"), "");
    EXPECT_EQ(framework::Clipboard().Text(), "1000");
    Focus("IntBox", "50", true);
    // Each step builds on the one before. The "1000" cut from WinBox is what Paste puts into
    // IntBox, replacing its selected "50".
    framework::ChooseMenuItem("EditPaste");
    EXPECT_EQ(Field("IntBox"), "1000");
    Focus("cibox", "95", true);
    framework::ChooseMenuItem("EditClear");
    EXPECT_EQ(Field("cibox"), "");
    // Undo goes to cibox, which still has focus, so it restores the "95" that Clear removed.
    framework::ChooseMenuItem("EditUndo");
    EXPECT_EQ(Field("cibox"), "95");
}

TEST_F(MainWindowMenus, EditItemsDoNothingWithoutAFocusedField) {
    FillTable();
    framework::Clipboard().SetText("kept");
    Named<framework::Listbox>("OutBox").Widget().setFocus();
    for (const char* item : {"EditUndo", "EditCut", "EditPaste", "EditClear", "FileClose"})
        ASSERT_TRUE(framework::ChooseMenuItem(item)) << item;
    EXPECT_EQ(framework::Clipboard().Text(), "kept");
    EXPECT_EQ(Named<framework::Listbox>("OutBox").ListCount(), 1);
    EXPECT_FALSE(Main().IsClosed());
}

// An item is enabled while something takes it: "Close" only the about box takes, and the Edit
// items without a handler only a focused field that can do what they say.
TEST_F(MainWindowMenus, ItemsAreEnabledWhereSomethingTakesThem) {
    // UpdateMenus runs before each reading, so Enabled reflects the current focus, selection and
    // clipboard. The names are joined with spaces in a fixed order so they can be compared
    // exactly.
    const auto enabled = [] {
        framework::UpdateMenus();
        std::string names;
        for (const char* name : {"FileOpen", "FileClose", "FileQuit", "EditUndo", "EditCut",
                                 "EditCopy", "EditPaste", "EditClear", "About"})
            if (ui::shared::MenuBar1()._Lookup(name)->Enabled())
                names += std::string(names.empty() ? "" : " ") + name;
        return names;
    };
    // These four stay enabled in every case below; each other state adds to them.
    const std::string always = "FileOpen FileQuit EditCopy About";
    framework::Clipboard().SetText("50");
    Named<framework::Listbox>("OutBox").Widget().setFocus();
    EXPECT_EQ(enabled(), always) << "focus in the table";
    Focus("WinBox", "1000", false);
    // With no selection only Paste joins the four, because the clipboard holds "50". Cut and Clear
    // need a selection.
    EXPECT_EQ(enabled(), "FileOpen FileQuit EditCopy EditPaste About") << "nothing selected";
    Focus("WinBox", "1000", true);
    EXPECT_EQ(enabled(), "FileOpen FileQuit EditCut EditCopy EditPaste EditClear About");
    // Typing replaces the selection and makes the edit undoable. Cut and Clear drop out and Undo
    // appears.
    QTest::keyClicks(Named<framework::EditField>("WinBox").LineWidget(), "2");
    EXPECT_EQ(enabled(), "FileOpen FileQuit EditUndo EditCopy EditPaste About") << "typed";
    framework::Clipboard().SetText("");
    EXPECT_EQ(enabled(), "FileOpen FileQuit EditUndo EditCopy About") << "nothing to paste";
}

// The menu bar's shortcuts work from the about box, which has no menu bar, and reach the
// window behind it that takes the item.
TEST_F(MainWindowMenus, ShortcutsWorkFromTheAboutBox) {
    ASSERT_TRUE(framework::ChooseMenuItem("About"));
    // The about box is found by its implicit-window name, because the About handler opens it and
    // the test holds no reference to it.
    framework::Window& box = *framework::_GetImplicitWindow("AquaAboutBox.AquaAboutBox");
    QWindow* window = box.Widget().windowHandle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const std::size_t titles = Dialogs().DialogTitles().size();
    // The dialog count taken before, plus a queued cancel, lets the test see that Ctrl+O opened
    // exactly one file dialog, answered by that cancel.
    Dialogs().QueueCancel();
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    HandlePendingEvents();
    ASSERT_EQ(Dialogs().DialogTitles().size(), titles + 1);
    EXPECT_EQ(Dialogs().DialogTitles().back(), "Select a tab delimited text file");
    // The test waits again for the about box to be active, because Ctrl+Q is sent to its window
    // next.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(
        LoopStatusAfter([window] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); }), 0);
    EXPECT_TRUE(framework::QuitRequested());
    // The box is closed here so that it does not outlive the test.
    box.Close();
}

} // namespace
} // namespace tolvex_test
