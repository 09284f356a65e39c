// The smoother's "Run": what it puts in the results table, what it leaves as it was, and the
// settings it refuses.

#include "analysis/smoother.h"
#include "framework/button_controls.h"
#include "framework/listbox.h"
#include "framework/text_controls.h"
#include "runtime/text.h"
#include "support.h"
#include "ui/results_table.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace tolvex_test {
namespace {

using Texts = std::vector<std::string>;

// Fixture for the smoother's Run button: it works on the shared main window from MainWindowTest
// and finds each control by its name, so a renamed control breaks every test here.
class SmootherRun : public MainWindowTest {
  protected:
    framework::Listbox& Table() { return Named<framework::Listbox>("OutBox"); }
    framework::Listbox& Log() { return Named<framework::Listbox>("ListBox1"); }
    // Looks the control up as a framework::RectControl, so any named control with an enabled state
    // can be checked, not only buttons.
    bool Enabled(const char* name) { return Named<framework::RectControl>(name).Enabled(); }

    // Types the window width and the step and clicks "Run".
    void Run(const std::string& window, const std::string& step) {
        // The window width goes in WinBox and the step in IntBox. The texts are typed as they are,
        // so a test can pass text that is not a number.
        Named<framework::EditField>("WinBox").SetText(window);
        Named<framework::EditField>("IntBox").SetText(step);
        // A real mouse click at the button's centre. HandlePendingEvents then lets the run finish
        // and the table redraw before anything is checked.
        Click(Named<framework::PushButton>("smoother"));
        HandlePendingEvents();
    }

    Texts Headings() { return HeadingTexts(Table()); }
    Texts Column(std::int32_t column) { return ColumnTexts(Table(), column); }
    Texts LogRows() { return ColumnTexts(Log(), 0); }
    // The rows the table's view shows.
    int ViewRows() { return Table().View().model()->rowCount(); }
};

// With a step of 10 over a record of length 100, the grid runs from one step to the full length:
// 10 positions, and 0 is not among them.
const Texts kGrid = {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};

TEST_F(SmootherRun, FillsTheGridAndOneColumnPerRecordAndDisablesRunSimulations) {
    Open(Fixture("two_records.txt")); // North 10, 50, 75; South 5, 60, 90; length 100
    Named<framework::PushButton>("EnvK12").SetEnabled(true);
    const Texts log = LogRows();
    // hw 10: each position is smoothed over itself alone, so each value is its window count;
    // an event exactly hw away (North's 10 at 20, South's 60 at 50) is not counted.
    Run("20", "10");
    EXPECT_EQ(Headings(), (Texts{"t", "North", "South"})) << "the K headings are gone";
    EXPECT_EQ(Column(0), kGrid);
    // North's event at 75 lies within 10 of both 70 and 80, so both of those rows count 1. Its
    // event at 50 counts only at 50.
    EXPECT_EQ(Column(1), (Texts{"1", "0", "0", "0", "1", "0", "1", "1", "0", "0"}));
    EXPECT_EQ(Column(2), (Texts{"1", "0", "0", "0", "0", "1", "0", "0", "1", "0"}));
    EXPECT_EQ(ViewRows(), 10);
    // Run turns EnvK12 off but leaves the smoother and K12 buttons on. The test switches EnvK12 on
    // first, so this check shows that Run itself disabled it.
    EXPECT_FALSE(Enabled("EnvK12"));
    EXPECT_TRUE(Enabled("smoother"));
    EXPECT_TRUE(Enabled("K12"));
    EXPECT_EQ(LogRows(), log) << "the log is not touched";
    EXPECT_TRUE(NewMessages().empty());
}

TEST_F(SmootherRun, OneRecordGivesTwoColumns) {
    Open(Fixture("one_record.txt")); // Solo 20, 55, 100; length 100
    Run("20", "10");
    // Solo's event at 55 lies 5 from both 50 and 60, so each of those rows counts 1.
    EXPECT_EQ(Headings(), (Texts{"t", "Solo"}));
    EXPECT_EQ(Column(0), kGrid);
    // The event at 20 counts at 20 only; the count at the record's end is doubled.
    EXPECT_EQ(Column(1), (Texts{"0", "1", "0", "0", "1", "1", "0", "0", "0", "2"}));
}

TEST_F(SmootherRun, ShowsEveryNumberOfALargeTableAsTheAnalysisGivesItAndASecondRunReplacesIt) {
    Open(Fixture("two_records.txt"));
    Run("1.5", "0.01"); // about 10,000 rows: formatted in many chunks
    // The analysis is called directly with the same width and step. Each cell must then read
    // exactly as runtime::Str formats the double, with no rounding added by the table.
    const analysis::SmootherTable expected = analysis::smoother_Action(Main(), 1.5, 0.01);
    // ASSERT stops at the first wrong row or cell, instead of reporting each of about 30,000
    // cells.
    ASSERT_EQ(Table().ListCount(), expected.RowCount());
    ASSERT_EQ(Table().ColumnCount(), 3);
    for (std::int32_t r = 0; r < expected.RowCount(); ++r)
        for (std::int32_t c = 0; c < 3; ++c)
            ASSERT_EQ(Table().Cell(r, c), runtime::Str(expected.cells(r, c)))
                << "row " << r << ", column " << c;
    EXPECT_EQ(ViewRows(), expected.RowCount());

    // A second, small run must fully replace the roughly 10,000 rows in both the listbox and the
    // view.
    Run("20", "10");
    EXPECT_EQ(Column(0), kGrid);
    EXPECT_EQ(ViewRows(), 10);
}

TEST_F(SmootherRun, StepLongerThanTheRecordLeavesTheHeadingsAndNoRows) {
    Open(Fixture("two_records.txt"));
    // The leftover row shows that Run clears the table even when no grid position fits within the
    // record's length of 100.
    Table().AddRow("earlier");
    Run("20", "150");
    EXPECT_EQ(Headings(), (Texts{"t", "North", "South"}));
    EXPECT_EQ(Table().ListCount(), 0);
    EXPECT_EQ(ViewRows(), 0);
}

TEST_F(SmootherRun, RefusedSettingsChangeNothing) {
    const std::string stepRefusal =
        "Smoothed frequencies: the step size must be a positive number.";
    const std::string windowRefusal = "Smoothed frequencies: the window must be a positive number.";
    struct Case {
        const char* file;
        const char* window;
        const char* step;
        std::string refusal;
    };
    // The pair "0"/"0" gets the step's refusal, so the step is checked before the window.
    const Case cases[] = {
        {"two_records.txt", "20", "0", stepRefusal},
        {"two_records.txt", "20", "-10", stepRefusal},
        {"two_records.txt", "20", "ten", stepRefusal},
        {"two_records.txt", "20", "10 years", stepRefusal},
        {"two_records.txt", "20", "", stepRefusal},
        {"two_records.txt", "0", "0", stepRefusal},
        {"two_records.txt", "0", "10", windowRefusal},
        {"two_records.txt", "-20", "10", windowRefusal},
        {"two_records.txt", "wide", "10", windowRefusal},
        {"two_records.txt", "20", "0.00006103515625", // 2^-14: 1,638,400 exact positions
         "Smoothed frequencies: the step size is too small: it would make 1638400 rows (at "
         "most 1000000)."},
        {"twenty_one_records.txt", "20", "1", // 1,000,000 rows of 22 columns
         "Smoothed frequencies: the table would have 22000000 cells (at most 20000000); use a "
         "larger step size."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " / " + c.step);
        Open(Fixture(c.file));
        // A leftover row, EnvK12 switched on, and the headings and log captured beforehand: each
        // refusal must leave all of these as they were.
        Table().AddRow("earlier");
        Named<framework::PushButton>("EnvK12").SetEnabled(true);
        const Texts headings = Headings();
        const Texts log = LogRows();
        const std::size_t messagesBefore = NewMessages().size();
        Run(c.window, c.step);
        // Exactly one message per refused run, and it must be the newest.
        EXPECT_EQ(NewMessages().size(), messagesBefore + 1);
        EXPECT_EQ(NewMessages().back(), c.refusal);
        EXPECT_EQ(Headings(), headings);
        EXPECT_EQ(Column(0), Texts{"earlier"});
        EXPECT_EQ(LogRows(), log);
        EXPECT_TRUE(Enabled("EnvK12"));
        EXPECT_TRUE(Enabled("smoother"));
        EXPECT_TRUE(Enabled("K12"));
        // The refused step text stays in IntBox so it can be corrected.
        EXPECT_EQ(Named<framework::EditField>("IntBox").Text(), c.step) << "the texts stay";
    }
}

TEST(ResultsTableTexts, FormatEveryCellInItsRowAndColumnAcrossChunks) {
    // The sizes given to Array2 are the last indices. The loops run to 4999 and 2, and the checks
    // expect 5000 rows of 3 cells.
    runtime::Array2<double> cells(4999, 2);
    for (std::int32_t r = 0; r <= 4999; ++r)
        for (std::int32_t c = 0; c <= 2; ++c)
            cells(r, c) = (r * 3 + c) * 0.1 - 2.0;
    // Negative zero must be formatted the same way runtime::Str formats it.
    cells(4999, 2) = -0.0;
    const auto rows = ui::CellTexts(cells);
    ASSERT_EQ(rows.size(), 5000U);
    for (std::int32_t r = 0; r <= 4999; ++r) {
        ASSERT_EQ(rows[r].size(), 3U);
        for (std::int32_t c = 0; c <= 2; ++c)
            ASSERT_EQ(rows[r][c], runtime::Str(cells(r, c))) << "row " << r << ", column " << c;
    }
    // A last row index of -1 means no rows, and CellTexts then gives an empty result.
    EXPECT_TRUE(ui::CellTexts(runtime::Array2<double>(-1, 2)).empty());
}

} // namespace
} // namespace tolvex_test
