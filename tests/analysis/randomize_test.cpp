/*
 * Checks the placement of simulated event positions. CircularOffset and ShiftRecord shift a whole
 * record. PlacedPosition places one event from one draw, uniformly or by cumulative unit weights.
 * RandomizeRecords fills Xsim from an AnalysisState, a RandomizationOptions and a RandomStream.
 * Fixture puts record r in row r of X, with state.n(r) as its last index, and hands
 * RandomizeRecords a pool sized from alen. The tests cover which records change, shuffles, the
 * order of draws taken from the stream, finite results at the extremes the readers accept, and
 * repeatability.
 */
#include "analysis/intensity.h"
#include "analysis/randomize.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

using analysis::AnalysisState;
using analysis::RandomizationOptions;

// The largest double below 1, the top end of a draw.
constexpr double kLargestDraw = 1.0 - 0x1.0p-53;

std::vector<double> row(const analysis::Array2<double>& table, std::int32_t r, std::int32_t n) {
    // The n+1 values at indices 0 to n, where n is the record's last index.
    return {table.row(r), table.row(r) + n + 1};
}

// Index u holds the total weight of units 1 to u, and index 0 holds the starting zero; for weights
// {1, 0, 3} the sums are 0, 1, 1, 4.
analysis::Array1<double> cumulative(const std::vector<double>& weights) {
    analysis::Array1<double> sums(static_cast<std::int32_t>(weights.size()));
    for (std::size_t u = 1; u <= weights.size(); ++u)
        sums(u) = sums(u - 1) + weights[u - 1];
    return sums;
}

TEST(CircularShift, MovesEveryEventByOneOffsetAndWrapsOnce) {
    const double events[] = {10, 70, 80};
    double shifted[3];
    // The offset is draw times length: 0.3 × 100 = 30.
    const double offset = analysis::CircularOffset(0.3, 100, false);
    EXPECT_EQ(offset, 30);
    analysis::ShiftRecord(events, 3, 100, offset, shifted);
    // 70 + 30 = 100 stays 100, because only positions past the length wrap: 80 + 30 = 110 becomes
    // 10.
    EXPECT_EQ(std::vector<double>(shifted, shifted + 3), (std::vector<double>{40, 100, 10}));
}

TEST(CircularShift, IntegerOffsetsRunFromZeroToTheRecordLength) {
    EXPECT_EQ(analysis::CircularOffset(0.0, 10, true), 0);
    // With integer data the offsets reach the length itself: the largest draw gives 10, not 9.
    EXPECT_EQ(analysis::CircularOffset(kLargestDraw, 10, true), 10);
    const double events[] = {0, 3, 9};
    double shifted[3];
    analysis::ShiftRecord(events, 3, 10, 10, shifted);
    // Position 0 shifted by the full length of 10 becomes 10, while 3 and 9 wrap back to
    // themselves.
    EXPECT_EQ(std::vector<double>(shifted, shifted + 3), (std::vector<double>{10, 3, 9}));
}

TEST(RandomPlacement, PositionsOfOneDraw) {
    const auto equal = cumulative(std::vector<double>(8, 0.125));
    const auto uneven = cumulative({1, 0, 3}); // unit 2 has no weight and is never chosen
    // For the weighted cases, draw × total weight is found in the cumulative sums. For example,
    // with equal weights 0.3 falls in unit 3 (0.25 to 0.375) at fraction 0.4, giving 2 + 0.4 =
    // 2.4, and integer data rounds this up to 3. With {1, 0, 3}, 0.5 × 4 = 2 lies one third of the
    // way through unit 3, giving 2 + 1/3. A draw of 0.25 gives exactly 1, so it ends unit 1 and
    // never enters the empty unit 2.
    const struct {
        const char* name;
        double draw;
        std::int32_t alen;
        bool integerData;
        const analysis::Array1<double>* intensity;
        double position;
    } cases[] = {
        {"uniform real", 0.3, 100, false, nullptr, 30},
        {"uniform integer rounds up", 0.301, 100, true, nullptr, 31},
        {"uniform integer at zero", 0.0, 100, true, nullptr, 0},
        {"equal weights", 0.3, 8, false, &equal, 2.4},
        {"equal weights, integer", 0.3, 8, true, &equal, 3},
        {"equal weights, last unit", 0.9, 8, false, &equal, 7.2},
        {"first unit", 0.2, 3, false, &uneven, 0.8},
        {"end of a unit before an empty one", 0.25, 3, false, &uneven, 1},
        {"heavy last unit", 0.5, 3, false, &uneven, 2 + 1.0 / 3},
        {"largest draw stays inside", kLargestDraw, 3, false, &uneven, 3},
    };
    // The weighted positions come from floating division, hence the tolerance.
    for (const auto& c : cases)
        EXPECT_NEAR(analysis::PlacedPosition(c.draw, c.alen, c.integerData, c.intensity),
                    c.position, 1e-12)
            << c.name;
}

struct Fixture {
    AnalysisState state;
    analysis::Array2<double> Xsim{2, 10000};
    analysis::Array1<std::int32_t> pool;

    // Each inner vector is one record's event positions; Gn and each n(r) are last indices, so
    // they are one less than the counts.
    Fixture(std::int32_t alen, std::vector<std::vector<double>> records) {
        state.alen = alen;
        state.Gn = static_cast<std::int32_t>(records.size()) - 1;
        state.n.Redim(state.Gn);
        state.X.Redim(state.Gn, 10000);
        Xsim.Redim(state.Gn, 10000);
        for (std::int32_t r = 0; r <= state.Gn; ++r) {
            state.n(r) = static_cast<std::int32_t>(records[r].size()) - 1;
            std::copy(records[r].begin(), records[r].end(), state.X.row(r));
        }
        // Pool sized from alen and handed to RandomizeRecords along with Xsim.
        pool.Redim(alen - 1);
    }

    void randomize(const RandomizationOptions& options, runtime::RandomStream stream) {
        analysis::RandomizeRecords(state, options, stream, Xsim, pool);
    }
    std::vector<double> simulated(std::int32_t r) const { return row(Xsim, r, state.n(r)); }
    std::vector<double> observed(std::int32_t r) const { return row(state.X, r, state.n(r)); }
};

TEST(RandomizeRecords, RecordBoxesChooseWhichRecordsChange) {
    // record1 picks record 0 and records2 picks records 1 to Gn. A selected record must come out
    // different from its observed positions, and an unselected one must be copied unchanged.
    for (const bool record1 : {false, true}) {
        Fixture fixture(50, {{1, 2, 3}, {4, 5}, {6}});
        RandomizationOptions options;
        options.random = true;
        options.record1 = record1;
        options.records2 = !record1;
        fixture.randomize(options, runtime::RandomStream(7, 1));
        EXPECT_EQ(fixture.simulated(0) == fixture.observed(0), !record1);
        for (std::int32_t r = 1; r <= 2; ++r)
            EXPECT_EQ(fixture.simulated(r) == fixture.observed(r), record1) << r;
    }
}

TEST(RandomizeRecords, ShuffleOfAFullRecordIsAPermutationOfEveryPosition) {
    std::vector<double> full(12);
    std::iota(full.begin(), full.end(), 0);
    // The first record fills all 12 positions of a record of length 12.
    Fixture fixture(12, {full, {3, 4}});
    RandomizationOptions options;
    options.shuffle = options.record1 = options.records2 = options.integerData = true;
    fixture.randomize(options, runtime::RandomStream(3, 9));
    auto positions = fixture.simulated(0);
    std::sort(positions.begin(), positions.end());
    std::vector<double> expected(12);
    std::iota(expected.begin(), expected.end(), 1);
    // A shuffle of integer data places events on positions 1 to 12, each exactly once.
    EXPECT_EQ(positions, expected);
    const auto second = fixture.simulated(1);
    // The two events of the second record never share a position.
    EXPECT_NE(second[0], second[1]);
}

TEST(RandomizeRecords, DrawsComeFromTheStreamInTheWrittenOrder) {
    Fixture all(20, {{1, 5}, {2, 6, 9}});
    RandomizationOptions options;
    options.circular = options.random = options.shuffle = true;
    options.record1 = options.records2 = options.integerData = true;
    all.randomize(options, runtime::RandomStream(11, 4));

    // The earlier blocks still draw: one offset per record, then one draw per event.
    runtime::RandomStream stream(11, 4);
    // Circular shift takes one offset per record (2), then random placement takes one draw per
    // event (2 + 3 = 5). Shuffle alone, started from the stream after those 7 draws, must give the
    // same positions, so shuffle draws last. randomize takes the stream by value, so this copy
    // starts where the loop left it.
    for (int draw = 0; draw < 2 + 5; ++draw)
        stream.NextDouble();
    Fixture shuffleOnly(20, {{1, 5}, {2, 6, 9}});
    RandomizationOptions shuffle = options;
    shuffle.circular = shuffle.random = false;
    shuffleOnly.randomize(shuffle, stream);
    for (std::int32_t r = 0; r <= 1; ++r)
        EXPECT_EQ(all.simulated(r), shuffleOnly.simulated(r)) << r;
}

// The kernels sort the simulated positions: a NaN among them would break the sort. Whatever the
// readers accept (positions near the ends of the Double range, the longest record, weights whose
// sum nearly overflows, weights of a single subnormal unit between empty ones) gives numbers.
TEST(RandomizeRecords, EveryPositionIsANumberForWhatTheReadersAccept) {
    // Reads a header line and tab-separated unit and weight lines through ReadIntensity, the
    // reader a user's weights pass through, and returns the loaded weights.
    const auto intensity = [](std::int32_t alen, const std::string& lines) {
        AnalysisState state;
        state.alen = alen;
        runtime::TextInputStream stream("unit\tweight\n" + lines);
        EXPECT_TRUE(analysis::ReadIntensity(state, stream).Loaded());
        return state.I_val;
    };
    const struct {
        const char* what;
        std::int32_t alen;
        std::vector<double> events;
        analysis::Array1<double> I_val;
    } cases[] = {
        {"extreme positions, longest record",
         2147483646,
         {-1.7e308, 0, 1.7e308},
         analysis::Array1<double>()},
        {"weights that nearly overflow", 3, {1, 2}, intensity(3, "1\t1e308\n2\t0\n3\t7e307\n")},
        {"one subnormal weight", 4, {1, 2}, intensity(4, "1\t0\n2\t5e-324\n3\t0\n4\t0\n")},
        {"tiny and huge weights", 3, {1}, intensity(3, "1\t5e-324\n2\t1e308\n3\t5e-324\n")},
    };
    for (const auto& c : cases)
        for (const bool integerData : {false, true}) {
            // The fixture is built with at most 1000 units, which keeps its 10000-column arrays
            // and its pool small; the case's own length is then set directly.
            Fixture fixture(std::min(c.alen, 1000), {c.events, c.events});
            fixture.state.alen = c.alen;
            fixture.state.I_val = c.I_val;
            RandomizationOptions options;
            options.circular = options.random = true;
            // Weighting is on only when the table's last unit matches the record length.
            options.weighted = c.I_val.Ubound() == c.alen;
            options.record1 = options.records2 = true;
            options.integerData = integerData;
            // 2000 streams for each case and each data kind; the ASSERT stops at the first
            // position that is not finite.
            for (std::uint64_t s = 1; s <= 2000; ++s) {
                fixture.randomize(options, runtime::RandomStream(99, s));
                for (std::int32_t r = 0; r <= 1; ++r)
                    for (const double x : fixture.simulated(r))
                        ASSERT_TRUE(std::isfinite(x)) << c.what << ", simulation " << s;
            }
        }
}

TEST(RandomizeRecords, TheSameStreamGivesTheSamePositions) {
    Fixture first(100, {{10, 20, 30}, {40}});
    Fixture second(100, {{10, 20, 30}, {40}});
    RandomizationOptions options;
    options.circular = options.record1 = options.records2 = true;
    first.randomize(options, runtime::RandomStream(5, 2));
    second.randomize(options, runtime::RandomStream(5, 2));
    EXPECT_EQ(first.simulated(0), second.simulated(0));
    // Changing only the stream's second number changes the positions.
    second.randomize(options, runtime::RandomStream(5, 3));
    EXPECT_NE(first.simulated(0), second.simulated(0));
}

} // namespace
