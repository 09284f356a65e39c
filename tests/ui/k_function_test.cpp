// "K function" through the window: the rows of each model, the grid read from "Step size" and
// "Data are integers", and every refusal leaving the table, the grid and the buttons alone.

#include "analysis/data_file.h"
#include "analysis/distance_grid.h"
#include "analysis/k_function.h"
#include "framework/button_controls.h"
#include "framework/listbox.h"
#include "framework/text_controls.h"
#include "runtime/text.h"
#include "support.h"

#include <array>

namespace tolvex_test {
namespace {

using Cells = std::vector<std::string>;
using Rows = std::vector<Cells>;

using analysis::kBackward;
using analysis::kBidirectional;
using analysis::kForward;
using analysis::kUnivariate;

// Everything the results table shows.
struct TableContent {
    std::int32_t columns = 0;
    Cells headings;
    Rows rows;

    bool operator==(const TableContent&) const = default;
};

void PrintTo(const TableContent& content, std::ostream* out) {
    *out << content.columns << " columns";
    for (const Cells& line : [&] {
             Rows lines{content.headings};
             lines.insert(lines.end(), content.rows.begin(), content.rows.end());
             return lines;
         }()) {
        *out << "\n ";
        for (const std::string& cell : line)
            *out << " [" << cell << "]";
    }
}

class KFunction : public MainWindowTest {
  protected:
    framework::Listbox& Table() { return Named<framework::Listbox>("OutBox"); }
    bool RunSimulationsEnabled() { return Named<framework::PushButton>("EnvK12").Enabled(); }

    // Chooses the model, types the step and clicks "K function".
    void RunK(std::int32_t model, const std::string& step = "1", bool integerGrid = false) {
        Named<framework::PopupMenu>("Form_Popup").SetListIndex(model);
        Named<framework::EditField>("stepsize").SetText(step);
        Named<framework::CheckBox>("IntegerBox").SetValue(integerGrid);
        Click(Named<framework::PushButton>("K12"));
        HandlePendingEvents();
    }

    TableContent Content() {
        return {Table().ColumnCount(), HeadingTexts(Table()), RowTexts(Table())};
    }

    // A table as the smoother leaves it: other columns, other headings, other rows.
    void FillSmootherLikeTable() {
        Table().DeleteAllRows();
        Table().SetColumnCount(3);
        const Cells headings{"Position", "Frequency", "Window"};
        for (std::int32_t column = 0; column < 3; ++column)
            Table().SetHeading(column, headings[column]);
        Table().AddRow("12");
        Table().SetCell(0, 1, "0.5");
    }
};

// The rows the window must show for these K rows: every cell the runtime's Str, the envelope
// columns empty.
Rows Expected(const std::vector<std::array<const char*, 3>>& rows) {
    Rows expected;
    for (const auto& [t, khat, lhat] : rows)
        expected.push_back({t, khat, lhat, "", ""});
    return expected;
}

TEST_F(KFunction, ShowsTheWorkedExamplesOfEachModel) {
    // The pair with its focal event 1 from the near end counts twice. The integer grid puts the
    // distance-0 class before the same five rows.
    const Rows edgePair = Expected({{"1", "0", "-1"},
                                    {"2", "15", "5.5"},
                                    {"3", "15", "4.5"},
                                    {"4", "15", "3.5"},
                                    {"5", "15", "2.5"}});
    Rows edgePairOnIntegerGrid = Expected({{"0", "0", "0"}});
    edgePairOnIntegerGrid.insert(edgePairOnIntegerGrid.end(), edgePair.begin(), edgePair.end());
    const struct {
        const char* file;
        std::int32_t model;
        bool integerGrid;
        Rows rows;
    } cases[] = {
        {"k_two_events.txt", kBidirectional, false,
         Expected({{"1", "10", "4"},
                   {"2", "10", "3"},
                   {"3", "10", "2"},
                   {"4", "10", "1"},
                   {"5", "10", "0"}})},
        {"k_two_events.txt", kForward, false,
         Expected({{"1", "10", "9"},
                   {"2", "10", "8"},
                   {"3", "10", "7"},
                   {"4", "10", "6"},
                   {"5", "10", "5"}})},
        {"k_two_events.txt", kBackward, false,
         Expected({{"1", "0", "-1"},
                   {"2", "0", "-2"},
                   {"3", "0", "-3"},
                   {"4", "0", "-4"},
                   {"5", "0", "-5"}})},
        {"k_edge_pair.txt", kBidirectional, false, edgePair},
        {"k_edge_pair.txt", kBidirectional, true, edgePairOnIntegerGrid},
        // The coincident pair at 4 is a forward pair in the distance-0 row.
        {"k_coincident.txt", kForward, true,
         Expected({{"0", "2.5", "2.5"},
                   {"1", "2.5", "1.5"},
                   {"2", "5", "3"},
                   {"3", "7.5", "4.5"},
                   {"4", "7.5", "3.5"},
                   {"5", "7.5", "2.5"}})},
        {"k_coincident.txt", kBackward, true,
         Expected({{"0", "0", "0"},
                   {"1", "2.5", "1.5"},
                   {"2", "2.5", "0.5"},
                   {"3", "2.5", "-0.5"},
                   {"4", "2.5", "-1.5"},
                   {"5", "2.5", "-2.5"}})},
    };
    const Cells kHeadings{"t", "Khat", "Lhat", "Lower Env", "Upper Env"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", model " + std::to_string(c.model));
        Named<framework::CheckBox>("IntegerBox").SetValue(false); // real data: alen 10
        Open(Fixture(c.file));
        Named<framework::PushButton>("EnvK12").SetEnabled(false);
        FillSmootherLikeTable();
        RunK(c.model, "1", c.integerGrid);
        EXPECT_EQ(Content(), (TableContent{5, kHeadings, c.rows}));
        EXPECT_TRUE(RunSimulationsEnabled());
        EXPECT_TRUE(NewMessages().empty());
    }
}

// The window reads "Step size" and "Data are integers" as they stand at the click and shows the
// estimator's values in full; the same file loaded into a state of its own gives the expectation.
TEST_F(KFunction, ShowsTheEstimatesOfTheExamples) {
    const struct {
        const char* example;
        bool integerData;
        const char* step;
        std::int32_t model;
    } cases[] = {
        {"fire_years.txt", true, "1", kBidirectional},
        {"fire_years.txt", false, "7", kBidirectional},
        {"spike_times.txt", false, "0.05", kBidirectional},
        {"spike_times.txt", false, "0.3", kForward},
        {"spike_times.txt", false, "0.1", kBackward},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " step " + c.step);
        const std::string path = std::string(TOLVEX_SOURCE_DIR) + "/examples/" + c.example;
        Named<framework::CheckBox>("IntegerBox").SetValue(c.integerData);
        Open(path);
        RunK(c.model, c.step, c.integerData);

        analysis::AnalysisState state;
        ASSERT_TRUE(analysis::ReadData(state, runtime::FolderItem(path), c.integerData).Loaded());
        const analysis::KOptions options{*runtime::ParseNumber(c.step), c.integerData, c.model};
        analysis::hvector(state, options);
        const analysis::KTable expected = c.model == kBidirectional
                                              ? analysis::do_kr(state)
                                              : analysis::do_foreback(state, options);
        ASSERT_EQ(Table().ListCount(), std::int32_t(expected.size()));
        ASSERT_GT(expected.size(), 2U);
        for (std::size_t row = 0; row < expected.size(); ++row) {
            const auto at = std::int32_t(row);
            EXPECT_EQ(Table().Cell(at, 0), runtime::Str(expected[row].t)) << "row " << row;
            EXPECT_EQ(Table().Cell(at, 1), runtime::Str(expected[row].Khat)) << "row " << row;
            EXPECT_EQ(Table().Cell(at, 2), runtime::Str(expected[row].Lhat)) << "row " << row;
        }
        EXPECT_EQ(Main().nh, state.nh);
        EXPECT_TRUE(RunSimulationsEnabled());
    }
}

TEST_F(KFunction, UnivariateWritesNoRowsKeepsTheHeadingsAndEnablesRunSimulations) {
    Open(Fixture("k_two_events.txt"));
    RunK(kBidirectional);
    FillSmootherLikeTable();
    Named<framework::PushButton>("EnvK12").SetEnabled(false);
    RunK(kUnivariate);
    EXPECT_EQ(Table().ColumnCount(), 5);
    EXPECT_EQ(Table().ListCount(), 0);
    EXPECT_EQ(Table().Heading(0), "Position");
    EXPECT_EQ(Table().Heading(2), "Window");
    EXPECT_TRUE(RunSimulationsEnabled());
    EXPECT_TRUE(NewMessages().empty());
}

// Each refused run shows one sentence and leaves the table, the grid and "Run simulations" as
// they were, whether an earlier K table or a smoother's table was shown.
TEST_F(KFunction, RefusalsChangeNothing) {
    const struct {
        const char* file;
        std::int32_t model;
        const char* step;
        bool integerGrid;
        const char* message;
    } cases[] = {
        {"examples/fire_years.txt", kForward, "1", false, "This model uses only two records"},
        {"examples/fire_years.txt", kBackward, "1", false, "This model uses only two records"},
        {"one_record.txt", kBidirectional, "1", false,
         "The bivariate models need at least two records."},
        {"one_record.txt", kForward, "1", false, "The bivariate models need at least two records."},
        {"empty_third_record.txt", kBidirectional, "1", false, "Record \"Third\" has no events."},
        {"empty_unnamed_record.txt", kBackward, "1", false, "Record \"2\" has no events."},
        {"k_two_events.txt", kBidirectional, "0", false, "Step size must be a positive number."},
        {"k_two_events.txt", kForward, "-1", false, "Step size must be a positive number."},
        {"k_two_events.txt", kBidirectional, "abc", true, "Step size must be a positive number."},
        {"k_two_events.txt", kBidirectional, "", false, "Step size must be a positive number."},
        {"k_two_events.txt", kBidirectional, "6", false,
         "Step size must not exceed half the record length (5)."},
        {"k_two_events.txt", kBidirectional, "0.000001", false,
         "Step size is too small: it would make 5000000 distance classes (at most 1000000)."},
        {"k_two_events.txt", kUnivariate, "0", false, "Step size must be a positive number."},
    };
    for (const bool smootherTable : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.file) + " step \"" + c.step + "\"" +
                         (smootherTable ? " after the smoother" : " after a K run"));
            // An earlier run on other data leaves a grid and rows to keep.
            Named<framework::CheckBox>("IntegerBox").SetValue(false);
            Open(Fixture("k_edge_pair.txt"));
            RunK(kBidirectional, "2");
            Open(std::string(c.file).starts_with("examples/")
                     ? std::string(TOLVEX_SOURCE_DIR) + "/" + c.file
                     : Fixture(c.file));
            if (smootherTable)
                FillSmootherLikeTable();
            else
                RunK(kBidirectional, "2");
            Named<framework::PushButton>("EnvK12").SetEnabled(!smootherTable);
            const TableContent before = Content();
            const std::int32_t nhBefore = Main().nh;
            const double dmaxBefore = Main().Dmax;
            const std::size_t messagesBefore = NewMessages().size();

            RunK(c.model, c.step, c.integerGrid);

            const auto messages = NewMessages();
            EXPECT_EQ(Cells(messages.begin() + std::ptrdiff_t(messagesBefore), messages.end()),
                      Cells{c.message});
            EXPECT_EQ(Content(), before);
            EXPECT_EQ(Main().nh, nhBefore);
            EXPECT_EQ(Main().Dmax, dmaxBefore);
            EXPECT_EQ(RunSimulationsEnabled(), !smootherTable);
        }
    }
}

// With integer data a step beyond half the record length still leaves the distance-0 class.
TEST_F(KFunction, IntegerGridKeepsTheCoincidenceClassForALongStep) {
    Open(Fixture("k_coincident.txt"));
    RunK(kForward, "6", true);
    EXPECT_TRUE(NewMessages().empty());
    EXPECT_EQ(Content().rows, Expected({{"0", "2.5", "2.5"}}));
}

} // namespace
} // namespace tolvex_test
