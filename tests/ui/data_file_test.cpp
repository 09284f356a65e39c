// "Open Data File...": the dialog, the log, and what a load, a cancel and a refusal change.

#include "framework/button_controls.h"
#include "framework/listbox.h"
#include "framework/text_controls.h"
#include "support.h"

namespace tolvex_test {
namespace {

// Each test drives the main window: "ListBox1" is the log, "OutBox" the results table, and the
// file label shows the name of the last file loaded.
class OpenDataFile : public MainWindowTest {
  protected:
    framework::Listbox& Log() { return Named<framework::Listbox>("ListBox1"); }
    framework::Listbox& Table() { return Named<framework::Listbox>("OutBox"); }
    std::vector<std::string> LogRows() { return ColumnTexts(Log(), 0); }
    bool Enabled(const char* name) { return Named<framework::RectControl>(name).Enabled(); }
    std::string FileLabel() { return Named<framework::StaticText>("filename_text").Text(); }
    // A results row from an earlier analysis, to see whether a load keeps it.
    void EarlierResults() { Table().AddRow("earlier"); }
};

TEST_F(OpenDataFile, AsksWithItsTitle) {
    // The title is read from the titles the dialogs recorded, taking the last one shown.
    Open("");
    EXPECT_EQ(Dialogs().DialogTitles().back(), "Select a tab delimited text file");
}

TEST_F(OpenDataFile, LoadsTheFileLogsItAndEnablesTheAnalyses) {
    EarlierResults();
    // The button is enabled beforehand, so the load can be seen to leave it alone.
    Named<framework::PushButton>("EnvK12").SetEnabled(true);
    Open(Fixture("two_records.txt"));
    // The log gets the file's absolute path, its record length, and one line each for North and
    // South with their event counts.
    EXPECT_EQ(LogRows(), (std::vector<std::string>{
                             runtime::FolderItem(Fixture("two_records.txt")).AbsolutePath(),
                             "Record length = 100", "North: 3 events", "South: 3 events"}));
    EXPECT_EQ(Table().ListCount(), 0) << "the results of the earlier data are gone";
    EXPECT_EQ(Table().Heading(3), "Lower Env") << "the headings stay";
    EXPECT_EQ(FileLabel(), "two_records.txt");
    EXPECT_TRUE(Enabled("K12"));
    EXPECT_TRUE(Enabled("smoother"));
    EXPECT_TRUE(Enabled("EnvK12")) << "left as it was";
    EXPECT_EQ(Main().Gn, 1);
    EXPECT_EQ(Main().alen, 100);
    EXPECT_TRUE(NewMessages().empty());
}

TEST_F(OpenDataFile, ReadsIntegerDataWhenTheBoxIsCheckedAtTheLoad) {
    Named<framework::CheckBox>("IntegerBox").SetValue(true);
    Open(Fixture("two_records.txt"));
    // The same file gives 101 instead of 100 when IntegerBox is checked before the load, and
    // unchecking the box afterwards leaves the loaded value.
    EXPECT_EQ(Main().alen, 101);
    EXPECT_EQ(LogRows().at(1), "Record length = 101");
    Named<framework::CheckBox>("IntegerBox").SetValue(false);
    EXPECT_EQ(Main().alen, 101) << "kept from the load";
}

TEST_F(OpenDataFile, CancelLogsItAndKeepsEverythingElse) {
    Open(Fixture("two_records.txt"));
    EarlierResults();
    Open("");
    EXPECT_EQ(LogRows().back(), "No file opened");
    // The load's four rows plus the cancel's "No file opened" make five.
    EXPECT_EQ(LogRows().size(), 5U) << "the earlier rows stay";
    EXPECT_EQ(Table().ListCount(), 1) << "a cancel throws no results away";
    EXPECT_EQ(FileLabel(), "two_records.txt");
    EXPECT_TRUE(Enabled("K12"));
    EXPECT_TRUE(NewMessages().empty());
}

TEST_F(OpenDataFile, RefusedFileLogsItsPathShowsWhyAndChangesNothingElse) {
    Open(Fixture("two_records.txt"));
    EarlierResults();
    const std::string bad = Fixture("bad_event.txt");
    Open(bad);
    EXPECT_EQ(LogRows().back(), runtime::FolderItem(bad).AbsolutePath());
    EXPECT_EQ(NewMessages(),
              std::vector<std::string>{"Line 3, column 2: \"abc\" is not a number."});
    EXPECT_EQ(Table().ListCount(), 1);
    EXPECT_EQ(FileLabel(), "two_records.txt");
    EXPECT_EQ(Main().Gn, 1);
    EXPECT_EQ(Main().Name(1), "South");
}

TEST_F(OpenDataFile, UnreadableFileIsRefusedBeforeAnythingIsLoaded) {
    // Nothing was loaded before, so the log holds a single row, the label keeps "No file opened"
    // and both analysis controls stay disabled.
    Open(Fixture("no_such_file.txt"));
    EXPECT_EQ(NewMessages(),
              std::vector<std::string>{"Could not read the file \"no_such_file.txt\"."});
    EXPECT_EQ(LogRows().size(), 1U);
    EXPECT_EQ(FileLabel(), "No file opened");
    EXPECT_FALSE(Enabled("K12"));
    EXPECT_FALSE(Enabled("smoother"));
}

} // namespace
} // namespace tolvex_test
