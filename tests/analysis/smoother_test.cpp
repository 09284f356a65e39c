#include "analysis/smoother.h"
#include "reference/event_tables.h"
#include "reference/smoother.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using analysis::AnalysisState;
using analysis::SmootherTable;

struct Record {
    std::string name;
    std::vector<double> events;
};

AnalysisState stateWith(std::int32_t alen, const std::vector<Record>& records) {
    reference::Records events;
    for (const Record& record : records)
        events.push_back(record.events);
    AnalysisState state = reference::StateWith(events, alen);
    for (std::size_t g = 0; g < records.size(); ++g)
        state.Name(std::int32_t(g)) = records[g].name;
    return state;
}

std::vector<double> column(const SmootherTable& table, std::int32_t c) {
    std::vector<double> values;
    for (std::int32_t r = 0; r < table.RowCount(); ++r)
        values.push_back(table.cells(r, c));
    return values;
}

// The fast table must equal the step-by-step one in every bit of every cell.
void expectSameAsReference(const AnalysisState& state, double win, double step) {
    const SmootherTable fast = analysis::smoother_Action(state, win, step);
    const SmootherTable slow = reference::smoother_Action(state, win, step);
    ASSERT_EQ(fast.headings, slow.headings);
    ASSERT_EQ(fast.RowCount(), slow.RowCount());
    ASSERT_EQ(fast.cells.Ubound2(), slow.cells.Ubound2());
    for (std::int32_t r = 0; r < fast.RowCount(); ++r)
        for (std::int32_t c = 0; c <= fast.cells.Ubound2(); ++c)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(fast.cells(r, c)),
                      std::bit_cast<std::uint64_t>(slow.cells(r, c)))
                << "row " << r << ", column " << c << ": " << fast.cells(r, c) << " instead of "
                << slow.cells(r, c) << " (window " << win << ", step " << step << ")";
}

// The end factor multiplies a count by half the window before dividing: a window near the top of
// the Double range would overflow there. Every position then weighs every count alike, and the
// end factor hw / (m + hw / 2) is 2 up to rounding.
TEST(Smoother, AWindowAsWideAsADoubleHoldsGivesNumbers) {
    std::vector<double> events(30);
    for (std::size_t e = 0; e < events.size(); ++e)
        events[e] = double(e) * 3.3;
    const AnalysisState state = stateWith(100, {{"Oak", events}});
    for (const double win : {1e308, 1.7e308, std::numeric_limits<double>::max()}) {
        const SmootherTable table = analysis::smoother_Action(state, win, 10);
        ASSERT_EQ(table.RowCount(), 10);
        for (const double value : column(table, 1))
            EXPECT_NEAR(value, 60.0, 1e-9) << "window " << win;
    }
}

TEST(Smoother, NarrowWindowGivesEachPositionItsOwnCountAndDoublesTheLastEnd) {
    // hw 10: a neighbour 10 away lies exactly on the window's edge and is left out, so each
    // position is smoothed over itself alone. The event at 20 counts at 20 only; only the count
    // at 100 (m = 0) is scaled; at 10 and 90, m = 10 is not below hw.
    const AnalysisState state = stateWith(100, {{"Oak", {5, 20, 35, 99}}});
    const SmootherTable table = analysis::smoother_Action(state, 20, 10);
    EXPECT_EQ(column(table, 0), (std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(column(table, 1), (std::vector<double>{1, 1, 1, 1, 0, 0, 0, 0, 1, 2}));
    expectSameAsReference(state, 20, 10);
}

TEST(Smoother, WideWindowScalesTheEndsAndWeighsTheNeighbours) {
    // One event in the middle of every unit: a window (t - 25, t + 25) that lies inside the
    // record holds 50 of them.
    std::vector<double> events;
    for (int unit = 0; unit < 100; ++unit)
        events.push_back(unit + 0.5);
    const AnalysisState state = stateWith(100, {{"Ash", events}});

    // The end factor 25 / (m + 12.5): 2 at an end, 25/22.5 at 10 from it, 25/32.5 at 20.
    const double counts[] = {35 * 25 / 22.5, 45 * 25 / 32.5, 50,    50, 50, 50, 50,
                             45 * 25 / 32.5, 35 * 25 / 22.5, 25 * 2};
    // The position itself weighs 1, the positions 10 away 0.936^3, those 20 away 0.488^3.
    const double weights[] = {1.0, std::pow(0.936, 3), std::pow(0.488, 3)};
    const SmootherTable table = analysis::smoother_Action(state, 50, 10);
    ASSERT_EQ(table.RowCount(), 10);
    for (int i = 0; i < 10; ++i) {
        double sum = 0.0, wsum = 0.0;
        for (int j = std::max(0, i - 2); j <= std::min(9, i + 2); ++j) {
            sum += weights[std::abs(i - j)] * counts[j];
            wsum += weights[std::abs(i - j)];
        }
        EXPECT_NEAR(table.cells(i, 1), sum / wsum, 1e-9) << "at " << (i + 1) * 10;
    }
    expectSameAsReference(state, 50, 10);
}

TEST(Smoother, TableHasATColumnAndOneColumnPerRecord) {
    const struct {
        const char* what;
        std::vector<Record> records;
        std::int32_t alen;
        double step;
        std::vector<std::string> headings;
        std::int32_t rows;
    } cases[] = {
        {"one record", {{"Oak", {50}}}, 100, 10, {"t", "Oak"}, 10},
        {"three records",
         {{"Oak", {1}}, {"", {}}, {"Elm", {2}}},
         10,
         1,
         {"t", "Oak", "", "Elm"},
         10},
        {"no record", {}, 100, 25, {"t"}, 4},
        {"step longer than the record",
         {{"Oak", {5}}, {"Ash", {6}}},
         100,
         101,
         {"t", "Oak", "Ash"},
         0},
        {"record of length 0", {{"Oak", {0}}}, 0, 1, {"t", "Oak"}, 0},
    };
    for (const auto& c : cases) {
        const SmootherTable table =
            analysis::smoother_Action(stateWith(c.alen, c.records), 20, c.step);
        EXPECT_EQ(table.headings, c.headings) << c.what;
        EXPECT_EQ(table.ColumnCount(), std::int32_t(c.headings.size())) << c.what;
        EXPECT_EQ(table.cells.Ubound2() + 1, table.ColumnCount()) << c.what;
        EXPECT_EQ(table.RowCount(), c.rows) << c.what;
    }
}

TEST(Smoother, RecordsWithoutNearbyEventsGetZeroInEveryRow) {
    // hw 2: no event lies closer than 2 to a grid position (92 is exactly 2 from 90).
    const AnalysisState state =
        stateWith(100, {{"Far", {5, 15, 47.5, 92, -30, 130}}, {"Empty", {}}, {"Near", {50}}});
    const SmootherTable table = analysis::smoother_Action(state, 4, 10);
    const std::vector<double> zeros(10, 0.0);
    EXPECT_EQ(column(table, 1), zeros);
    EXPECT_EQ(column(table, 2), zeros);
    EXPECT_NE(column(table, 3), zeros);
    expectSameAsReference(state, 4, 10);
}

TEST(Smoother, PositionWhoseWindowHoldsNoGridTermGetsZeroNotNaN) {
    // A window narrower than the rounding of t - hw and t + hw is empty: no event and no term
    // lies in it, so the sum of the weights is 0.
    const AnalysisState state = stateWith(1, {{"Oak", {0.1, 0.5, 0.7999999999999999}}});
    const SmootherTable table = analysis::smoother_Action(state, 1e-17, 0.1);
    ASSERT_EQ(table.RowCount(), 10);
    for (std::int32_t r = 0; r < table.RowCount(); ++r)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(table.cells(r, 1)), 0u) << "row " << r;
    expectSameAsReference(state, 1e-17, 0.1);
}

TEST(Smoother, GridOfRepeatedAdditionAndTermsOfProductsMatchTheReference) {
    // Step 0.1 over 2 makes 19 positions but 20 terms: term 20 reads a cleared count of 0.
    const AnalysisState shortGrid = stateWith(2, {{"Oak", {1.9, 1.95, 2.0, 2.05}}});
    EXPECT_EQ(analysis::smoother_Action(shortGrid, 0.25, 0.1).RowCount(), 19);
    expectSameAsReference(shortGrid, 0.25, 0.1);
    // Step 1.1 over 99 makes 90 positions but 89 terms: the last position has no term of its own.
    const AnalysisState longGrid = stateWith(99, {{"Oak", {97, 97.9, 98.5, 99}}});
    EXPECT_EQ(analysis::smoother_Action(longGrid, 3.0, 1.1).RowCount(), 90);
    expectSameAsReference(longGrid, 3.0, 1.1);
}

TEST(SmootherInput, RefusesWhatCannotMakeATable) {
    const std::string step = "Smoothed frequencies: the step size must be a positive number.";
    const std::string window = "Smoothed frequencies: the window must be a positive number.";
    const std::string tooSmall = "Smoothed frequencies: the step size is too small: it would make ";
    const std::string kZeroLength =
        "Smoothed frequencies: the record length is 0 because the observation period is shorter "
        "than one unit; give the period and the events in a smaller unit.";
    const struct {
        std::int32_t alen;
        const char* windowText;
        const char* stepText;
        std::string refusal; // empty: accepted
    } cases[] = {
        {100, "1000", "50", ""},
        {100, " 20 ", "\t2.5 ", ""},
        {100, "1e3", "1E1", ""},
        {100, "1000", "0", step},
        {100, "1000", "-5", step},
        {100, "1000", "", step},
        {100, "1000", "ten", step},
        {100, "1000", "5x", step},
        {100, "1000", "1e999", step},
        {100, "0", "50", window},
        {100, "-20", "50", window},
        {100, "", "50", window},
        {100, "20,5", "50", window},
        {100, "abc", "xyz", step},
        {1'000'000, "1000", "1", ""},
        {1'000'001, "1000", "1", tooSmall + "1000001 rows (at most 1000000)."},
        {600'000, "1000", "0.5", tooSmall + "1200000 rows (at most 1000000)."},
        {100, "1000", "1e-300", tooSmall + "1e+302 rows (at most 1000000)."},
        {100, "1000", "1e-320", tooSmall + "more than 1e+308 rows (at most 1000000)."},
        // The rows are counted by repeated addition, as the run makes them, not by alen / step.
        {1000, "1", "0.00099999900000100105", tooSmall + "1000001 rows (at most 1000000)."},
        {100'000, "1", "0.099999900000099465", ""},
        {0, "1000", "50", kZeroLength},
        {0, "abc", "0", kZeroLength},
        {1, "1000", "50", ""},
    };
    for (const auto& c : cases) {
        const auto refusal =
            analysis::CheckSmootherInput(stateWith(c.alen, {}), c.windowText, c.stepText);
        EXPECT_EQ(refusal.value_or(""), c.refusal)
            << "window \"" << c.windowText << "\", step \"" << c.stepText << "\"";
    }
}

TEST(SmootherInput, RefusesATableTooLargeToHold) {
    const std::vector<Record> manyRecords(30, Record{"Site", {}});
    EXPECT_EQ(analysis::CheckSmootherInput(stateWith(700'000, manyRecords), "10", "1").value_or(""),
              "Smoothed frequencies: the table would have 21700000 cells (at most 20000000); use "
              "a larger step size.");
    EXPECT_EQ(analysis::CheckSmootherInput(stateWith(600'000, manyRecords), "10", "1").value_or(""),
              "");
}

TEST(SmootherInput, RefusedSettingsAreNeverComputed) {
    const AnalysisState state = stateWith(100, {{"Oak", {50}}});
    EXPECT_THROW(analysis::smoother_Action(state, 20, 0), std::invalid_argument);
    EXPECT_THROW(analysis::smoother_Action(state, -1, 10), std::invalid_argument);
    EXPECT_THROW(analysis::smoother_Action(state, 20, std::nan("")), std::invalid_argument);
    EXPECT_THROW(analysis::smoother_Action(state, 20, 1e-5), std::invalid_argument);
}

// Random records over a short period: integer or real positions, ties, events outside the
// period and exactly on grid positions, records without events.
std::vector<Record> randomRecords(std::mt19937_64& random, std::int32_t alen, double step) {
    std::uniform_int_distribution<int> recordCount(1, 4), eventCount(0, 30), kind(0, 5);
    std::uniform_real_distribution<double> position(-20.0, alen + 20.0);
    std::vector<Record> records(std::size_t(recordCount(random)));
    for (Record& record : records) {
        const bool integers = kind(random) < 2;
        for (int e = eventCount(random); e > 0; --e) {
            switch (kind(random)) {
            case 0:
                record.events.push_back(std::floor(position(random) / step) * step);
                break;
            case 1:
                if (!record.events.empty()) {
                    record.events.push_back(record.events.back());
                    break;
                }
                [[fallthrough]];
            default: {
                const double x = position(random);
                record.events.push_back(integers ? std::round(x) : x);
            }
            }
        }
    }
    return records;
}

TEST(SmootherReference, RandomCasesMatchBitForBit) {
    const double steps[] = {1, 2, 5, 7, 13, 0.3, 0.7, 2.5, 0.25, 1.5, 1.1, 1.0 + 0x1p-40};
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<std::int32_t> length(0, 120);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(steps) - 1);
    std::uniform_real_distribution<double> anyStep(0.3, 20.0), anyWindow(0.01, 80.0),
        widthKind(0, 6);
    for (int trial = 0; trial < 300; ++trial) {
        const std::int32_t alen = length(random);
        const double step = trial % 5 == 4 ? anyStep(random) : steps[pick(random)];
        const double windows[] = {step / 2, step, 2 * step, 3.7 * step, anyWindow(random), 1000.0};
        const double win = windows[std::size_t(widthKind(random)) % std::size(windows)];
        const AnalysisState state = stateWith(alen, randomRecords(random, alen, step));
        SCOPED_TRACE("trial " + std::to_string(trial));
        expectSameAsReference(state, win, step);
        if (HasFatalFailure())
            return;
    }
}

TEST(SmootherReference, LongRecordsSplitAcrossThreadsMatchBitForBit) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> position(0.0, 3000.0);
    std::vector<Record> records(3);
    for (Record& record : records)
        for (int e = 0; e < 200; ++e)
            record.events.push_back(position(random));
    const AnalysisState state = stateWith(3000, records);
    expectSameAsReference(state, 300, 1);                    // weights shared by distance
    expectSameAsReference(state, 90, 3.5);                   // weights shared by distance
    expectSameAsReference(stateWith(600, records), 90, 0.7); // weights of every term
}

} // namespace
