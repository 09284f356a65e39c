// The results table's columns as a user reads them: after each analysis the distances show in
// full and the columns fit the visible area; an empty column takes no more than its heading; a
// squeezed cell paints its number rounded to the digits that fit, and three of them wherever the
// view has room, and shows its text as a tooltip; a squeezed heading ends in an ellipsis; widening
// a column by hand, or moving through the rows by keyboard, leaves every column within reach.

#include "framework/button_controls.h"
#include "framework/clipboard.h"
#include "framework/listbox.h"
#include "framework/menu_dispatch.h"
#include "framework/text_controls.h"
#include "runtime/random.h"
#include "runtime/text.h"
#include "support.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <numeric>

namespace tolvex_test {
namespace {

class ResultsColumns : public MainWindowTest {
  protected:
    framework::Listbox& Table() { return Named<framework::Listbox>("OutBox"); }
    QTableView& View() { return Table().View(); }
    QHeaderView& Header() { return *View().horizontalHeader(); }
    int VisibleWidth() { return View().viewport()->width(); }

    void OpenFireYears() {
        Named<framework::CheckBox>("IntegerBox").SetValue(true);
        Open(std::string(TOLVEX_SOURCE_DIR) + "/examples/fire_years.txt");
    }
    void OpenSpikeTimes() {
        Open(std::string(TOLVEX_SOURCE_DIR) + "/examples/spike_times.txt");
        Type("stepsize", "0.001");
    }
    void ClickAndSettle(const char* button) {
        Click(Named<framework::PushButton>(button));
        HandlePendingEvents();
    }
    void Type(const char* field, const char* text) {
        Named<framework::EditField>(field).SetText(text);
    }

    std::vector<int> Widths() {
        std::vector<int> widths;
        for (std::int32_t column = 0; column < Table().ColumnCount(); ++column)
            widths.push_back(Table().ColumnWidth(column));
        return widths;
    }
    int TotalWidth() {
        const std::vector<int> widths = Widths();
        return std::accumulate(widths.begin(), widths.end(), 0);
    }

    // What the view's own delegate asks for the cell, its grid line included: measured row by
    // row, as the list must not.
    int CellWidth(int row, int column) {
        QStyleOptionViewItem option;
        option.initFrom(&View());
        option.widget = &View();
        option.font = View().font();
        option.fontMetrics = View().fontMetrics();
        const QModelIndex index = View().model()->index(row, column);
        return View().itemDelegate()->sizeHint(option, index).width() + 1;
    }
    int WidestCellWidth(int column) {
        int widest = 0;
        for (int row = 0; row < View().model()->rowCount(); ++row)
            widest = std::max(widest, CellWidth(row, column));
        return widest;
    }

    // Every column's need is what its widest text or its heading asks for; the keys show in
    // full; together the columns fill the visible area, the scroll bar apart, and no more.
    void ExpectReadableLayout() {
        ASSERT_GT(View().model()->rowCount(), 0);
        for (int column = 0; column < Table().ColumnCount(); ++column)
            EXPECT_EQ(Table().ColumnWidthNeeded(column),
                      std::max({WidestCellWidth(column), Header().sectionSizeHint(column),
                                Header().minimumSectionSize()}))
                << "column " << column;
        EXPECT_GE(Table().ColumnWidth(0), Table().ColumnWidthNeeded(0));
        EXPECT_TRUE(View().verticalScrollBar()->isVisible());
        EXPECT_EQ(TotalWidth(), VisibleWidth());
        EXPECT_EQ(View().horizontalScrollBar()->maximum(), 0) << "nothing lies out of view";
    }

    // The first value cell that paints other than a number of its text should: with an
    // ellipsis, or not rounded correctly (within half a unit of its last digit), or, when
    // `threeDigits`, not to three significant digits. Empty when there is none.
    std::string FirstUnfaithfulCell(std::int32_t firstColumn, std::int32_t lastColumn,
                                    bool threeDigits) {
        for (std::int32_t row = 0; row < Table().ListCount(); ++row)
            for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
                const std::string& text = Table().Cell(row, column);
                const std::string painted = Table().PaintedCell(row, column);
                const std::optional<double> value = runtime::ParseNumber(text);
                const bool faithful =
                    painted == text ||
                    (value && runtime::ParseNumber(painted) &&
                     UnitsOffLastDigit(painted, *value) <= 0.5 &&
                     (!threeDigits || UnitsOffThirdDigit(painted, *value) <= 0.5 + 1e-9));
                if (!faithful || painted.find("…") != std::string::npos)
                    return "row " + std::to_string(row) + " column " + std::to_string(column) +
                           ": " + text + " paints " + painted;
            }
        return {};
    }
    std::string FirstUnfaithfulCell(bool threeDigits) {
        return FirstUnfaithfulCell(1, Table().ColumnCount() - 1, threeDigits);
    }

    // A real drag of the column's right edge in the heading.
    void DragRightEdge(int column, int by) {
        QWidget* headings = Header().viewport();
        const int edge =
            Header().sectionViewportPosition(column) + Header().sectionSize(column) - 1;
        const int y = Header().height() / 2;
        QTest::mousePress(headings, Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(headings, QPoint(edge + by / 2, y));
        QTest::mouseMove(headings, QPoint(edge + by, y));
        QTest::mouseRelease(headings, Qt::LeftButton, {}, QPoint(edge + by, y));
        HandlePendingEvents();
    }

    // The tooltip a user gets when the pointer rests on the cell.
    QString TooltipAt(int row, int column) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint centre = View().visualRect(View().model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, centre, View().viewport()->mapToGlobal(centre));
        QCoreApplication::sendEvent(View().viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    QString HeadingTooltip(int column) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint centre(Header().sectionViewportPosition(column) +
                                Header().sectionSize(column) / 2,
                            Header().height() / 2);
        QHelpEvent help(QEvent::ToolTip, centre, Header().viewport()->mapToGlobal(centre));
        QCoreApplication::sendEvent(Header().viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

// The fire example as integer data at step 1: distances 0 to 150, then the envelope, then the
// smoothed frequencies of its three records on positions 10 to 300.
TEST_F(ResultsColumns, FollowEachAnalysisSoTheKeysShowInFullAndTheColumnsFitTheView) {
    runtime::SeedRnd(11);
    OpenFireYears();
    ClickAndSettle("K12");
    {
        SCOPED_TRACE("K function");
        ASSERT_EQ(Table().Cell(150, 0), "150");
        ExpectReadableLayout();
    }
    Named<framework::CheckBox>("Record1Box").SetValue(true);
    Type("nsimbox", "20");
    ClickAndSettle("EnvK12");
    {
        SCOPED_TRACE("simulation envelope");
        ASSERT_FALSE(Table().Cell(150, 4).empty());
        ExpectReadableLayout();
    }
    Type("WinBox", "150");
    Type("IntBox", "10");
    ClickAndSettle("smoother");
    {
        SCOPED_TRACE("smoother");
        ASSERT_EQ(Table().ColumnCount(), 4);
        ASSERT_EQ(Table().Cell(29, 0), "300");
        ExpectReadableLayout();
    }
}

// The envelope columns are empty until a simulation run: the values take the room.
TEST_F(ResultsColumns, EmptyColumnsTakeNoMoreThanTheirHeadings) {
    OpenFireYears();
    ClickAndSettle("K12");
    for (int column : {3, 4}) {
        EXPECT_LE(Table().ColumnWidth(column), Table().ColumnWidthNeeded(column)) << column;
        EXPECT_LE(Table().ColumnWidth(column), Table().ColumnWidth(1)) << column;
    }
}

TEST_F(ResultsColumns, ASqueezedCellShowsItsFullTextAsATooltip) {
    OpenFireYears();
    ClickAndSettle("K12");
    ASSERT_LT(Table().ColumnWidth(1), Table().ColumnWidthNeeded(1)) << "Khat is squeezed";
    EXPECT_EQ(TooltipAt(10, 1).toStdString(), Table().Cell(10, 1));
    EXPECT_EQ(TooltipAt(10, 0), QString()) << "the distance shows in full";
}

// Real data of every scale the limits allow, after a K run and after simulations: the spike
// example at a fine step (numbers down to 1e-05), estimates of a few units of 2e-05 each (the
// records lie apart, so few pairs count), and positions around 1e13 over two billion units
// (numbers up to 1e09 beside ten-digit distances). Where the view has room, every value keeps
// three significant digits; where it has not, no number is elided all the same.
TEST_F(ResultsColumns, PaintNumbersOfEveryScaleRoundedToTheDigitsThatFit) {
    const struct {
        std::string file;
        const char* step;
        bool roomForThreeDigits; // after the K run, whose envelope columns are empty
    } cases[] = {
        {std::string(TOLVEX_SOURCE_DIR) + "/examples/spike_times.txt", "0.001", true},
        {Fixture("tiny_k_values.txt"), "0.001", true},
        {Fixture("huge_positions.txt"), "20000000", false},
    };
    runtime::SeedRnd(13);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Open(c.file);
        Type("stepsize", c.step);
        ClickAndSettle("K12");
        ASSERT_GT(Table().ListCount(), 40);
        EXPECT_EQ(FirstUnfaithfulCell(c.roomForThreeDigits), "") << "after K";
        Named<framework::CheckBox>("Record1Box").SetValue(true);
        Type("nsimbox", "19");
        ClickAndSettle("EnvK12");
        ASSERT_FALSE(Table().Cell(0, 4).empty());
        EXPECT_EQ(FirstUnfaithfulCell(false), "") << "after simulations";
    }
}

// Positions in base pairs over 0 to 2e8 and 0 to 1e9, at the default window size after the K
// function and simulations: every value too wide for its column keeps at least two significant
// digits and most keep three, large ones in the compact exponent form ("2.01e6", never
// "2e+06"); its tooltip and Copy still give it whole.
TEST_F(ResultsColumns, LargeValuesKeepTwoDigitsAtLeastAndMostThree) {
    const struct {
        const char* file;
        const char* step;
    } cases[] = {{"positions_to_2e8.txt", "1000000"}, {"positions_to_1e9.txt", "5000000"}};
    runtime::SeedRnd(17);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Open(Fixture(c.file));
        Type("stepsize", c.step);
        ClickAndSettle("K12");
        Named<framework::CheckBox>("Record1Box").SetValue(true);
        Type("nsimbox", "19");
        ClickAndSettle("EnvK12");
        ASSERT_EQ(Table().ListCount(), 100);
        int squeezed = 0, threeDigits = 0;
        for (std::int32_t row = 0; row < Table().ListCount(); ++row)
            for (std::int32_t column = 1; column < Table().ColumnCount(); ++column) {
                const std::string& text = Table().Cell(row, column);
                const std::string painted = Table().PaintedCell(row, column);
                if (painted == text)
                    continue;
                SCOPED_TRACE(text + " paints " + painted);
                const double value = *runtime::ParseNumber(text);
                ++squeezed;
                EXPECT_LE(UnitsOffSignificantDigit(painted, value, 2), 0.5 + 1e-9);
                threeDigits += UnitsOffThirdDigit(painted, value) <= 0.5 + 1e-9;
                EXPECT_EQ(painted.find_first_of("+ "), std::string::npos);
                EXPECT_EQ(painted.find("e0"), std::string::npos);
                EXPECT_EQ(painted.find("e-0"), std::string::npos);
                if (squeezed == 1) {
                    EXPECT_EQ(TooltipAt(row, column).toStdString(), text);
                }
            }
        ASSERT_GT(squeezed, 200) << "most values are too wide for their columns";
        EXPECT_GT(threeDigits * 2, squeezed) << "most keep three digits";
        EXPECT_EQ(FirstUnfaithfulCell(false), "");
        std::string table = "t\tKhat\tLhat\tLower Env\tUpper Env\r";
        for (const std::vector<std::string>& cells : RowTexts(Table())) {
            for (std::size_t column = 0; column < cells.size(); ++column)
                table += (column ? "\t" : "") + cells[column];
            table += "\r";
        }
        ASSERT_TRUE(framework::ChooseMenuItem("EditCopy"));
        EXPECT_EQ(framework::Clipboard().Text(), table) << "Copy gives every cell whole";
    }
}

TEST_F(ResultsColumns, ASqueezedHeadingEndsInAnEllipsisAndShowsInFullAsATooltip) {
    OpenFireYears();
    ClickAndSettle("K12");
    ASSERT_LT(Table().ColumnWidth(3), Table().ColumnWidthNeeded(3)) << "Lower Env is squeezed";
    const std::string painted = Table().PaintedHeading(3);
    ASSERT_GT(painted.size(), std::string("…").size());
    EXPECT_EQ(painted.substr(painted.size() - 3), "…");
    EXPECT_EQ(std::string("Lower Env").find(painted.substr(0, painted.size() - 3)), 0U) << painted;
    EXPECT_EQ(HeadingTooltip(3).toStdString(), "Lower Env");
    EXPECT_EQ(Table().PaintedHeading(0), "t");
    EXPECT_EQ(HeadingTooltip(0), QString()) << "a heading that fits has none";
}

// The others make room for a widened column, down to a few characters each, and get their room
// back when it narrows again.
TEST_F(ResultsColumns, AColumnWidenedByHandLeavesEveryColumnInView) {
    runtime::SeedRnd(12);
    OpenFireYears();
    ClickAndSettle("K12");
    Named<framework::CheckBox>("Record1Box").SetValue(true);
    Type("nsimbox", "20");
    ClickAndSettle("EnvK12");
    const std::vector<int> before = Widths();
    DragRightEdge(1, 250);
    const std::vector<int> widened = Widths();
    EXPECT_GT(widened[1], before[1] + 30);
    EXPECT_EQ(widened[0], before[0]) << "the keys keep their room";
    for (int column = 2; column < 5; ++column)
        EXPECT_GE(widened[column], Header().minimumSectionSize()) << column;
    EXPECT_LE(TotalWidth(), VisibleWidth());
    EXPECT_EQ(View().horizontalScrollBar()->maximum(), 0);
    DragRightEdge(1, -200);
    EXPECT_LT(Widths()[1], widened[1]);
    EXPECT_GT(Widths()[2], widened[2]) << "the room goes back";
    EXPECT_EQ(TotalWidth(), VisibleWidth());
}

// The room a widened column takes never leaves another short of three digits: beside a Khat
// dragged wide, every Lhat of the spike example keeps them.
TEST_F(ResultsColumns, AColumnWidenedByHandLeavesTheOthersThreeDigits) {
    OpenSpikeTimes();
    ClickAndSettle("K12");
    const int before = Widths()[1];
    DragRightEdge(1, 250);
    EXPECT_GT(Widths()[1], before) << "there is room to give";
    EXPECT_EQ(FirstUnfaithfulCell(2, 2, true), "");
    EXPECT_LE(TotalWidth(), VisibleWidth());
}

// Columns too many to fit scroll sideways; moving through the rows by keyboard never does, so
// the distances stay in view.
TEST_F(ResultsColumns, KeyboardNeverScrollsTheKeyColumnAway) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < 60; ++row) {
        rows.push_back({std::to_string(row)});
        for (int column = 1; column < 16; ++column)
            rows.back().push_back("0.123456789012345");
    }
    Table().SetColumnCount(16);
    Table().AddRows(std::move(rows));
    HandlePendingEvents();
    ASSERT_GT(View().horizontalScrollBar()->maximum(), 0) << "the last columns are reachable";
    View().setFocus();
    QTest::keyClick(&View(), Qt::Key_Down);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_End, Qt::ControlModifier},
                                                              {Qt::Key_End, Qt::NoModifier},
                                                              {Qt::Key_Right, Qt::NoModifier},
                                                              {Qt::Key_PageUp, Qt::NoModifier},
                                                              {Qt::Key_Home, Qt::ControlModifier}};
    for (const auto& [key, modifiers] : keys) {
        for (int press = 0; press < 20; ++press)
            QTest::keyClick(&View(), key, modifiers);
        HandlePendingEvents();
        EXPECT_EQ(View().horizontalScrollBar()->value(), 0)
            << QKeySequence(key | modifiers).toString().toStdString();
        EXPECT_EQ(View().columnViewportPosition(0), 0);
    }
}

} // namespace
} // namespace tolvex_test
