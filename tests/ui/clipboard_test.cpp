// "Copy": the whole results table as text, TAB between cells and CR after every line.

#include "framework/clipboard.h"
#include "framework/listbox.h"
#include "framework/menu_dispatch.h"
#include "support.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace tolvex_test {
namespace {

// Each test works on the main window's results list, named "OutBox", and reads back what the
// EditCopy menu item leaves on the clipboard.
class CopyTable : public MainWindowTest {
  protected:
    framework::Listbox& Table() { return Named<framework::Listbox>("OutBox"); }
    std::string Copy() {
        // The clipboard is set to "before" first, so a copy that writes nothing shows up as that
        // text instead of passing on a text left by an earlier test.
        framework::Clipboard().SetText("before");
        EXPECT_TRUE(framework::ChooseMenuItem("EditCopy"));
        return framework::Clipboard().Text();
    }
};

TEST_F(CopyTable, OfAnEmptyTableIsTheHeadingLineAlone) {
    const std::string text = Copy();
    EXPECT_EQ(text, "t\tKhat\tLhat\tLower Env\tUpper Env\r");
    // The heading texts take 1 + 4 + 4 + 9 + 9 = 27 characters, and the four tabs and the closing
    // CR bring that to 32, so no hidden character follows the line.
    EXPECT_EQ(text.size(), 32U);
}

TEST_F(CopyTable, GivesEveryRowAllFiveCellsWithEmptyEnvelopeCells) {
    for (int row = 0; row < 3; ++row) {
        // Only columns 0 to 2 get text here. Columns 3 and 4 are never set, yet each row still
        // ends in two empty cells, "\t\t", before its CR.
        Table().AddRow(std::to_string(row + 1));
        Table().SetCell(row, 1, "K" + std::to_string(row));
        Table().SetCell(row, 2, "L" + std::to_string(row));
    }
    EXPECT_EQ(Copy(), "t\tKhat\tLhat\tLower Env\tUpper Env\r"
                      "1\tK0\tL0\t\t\r"
                      "2\tK1\tL1\t\t\r"
                      "3\tK2\tL2\t\t\r");
}

TEST_F(CopyTable, FollowsTheTablesOwnColumnsAndHeadings) {
    Table().DeleteAllRows();
    Table().SetColumnCount(2);
    Table().SetHeading(0, "t");
    Table().SetHeading(1, "North");
    Table().AddRow("0");
    Table().SetCell(0, 1, "0.25");
    Table().AddRow("50");
    // The copy follows the two columns now set. The row "50" has no second cell, so it copies as
    // "50\t".
    EXPECT_EQ(Copy(), "t\tNorth\r0\t0.25\r50\t\r");
}

TEST_F(CopyTable, CopiesEveryRowWhateverIsSelectedAndTheSameTwice) {
    for (const char* t : {"1", "2", "3"})
        Table().AddRow(t);
    Table().Refresh();
    auto& view = Table().View();
    // Only row 1 is selected in the view, yet both copies hold all three rows.
    view.selectionModel()->select(view.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::string first = Copy();
    EXPECT_EQ(first, "t\tKhat\tLhat\tLower Env\tUpper Env\r1\t\t\t\t\r2\t\t\t\t\r3\t\t\t\t\r");
    EXPECT_EQ(Copy(), first);
}

TEST_F(CopyTable, KeepsCellTextUnchanged) {
    Table().AddRow("a \"quoted\" cell");
    Table().SetCell(0, 4, "ü");
    EXPECT_EQ(Copy(), "t\tKhat\tLhat\tLower Env\tUpper Env\ra \"quoted\" cell\t\t\t\tü\r");
}

} // namespace
} // namespace tolvex_test
