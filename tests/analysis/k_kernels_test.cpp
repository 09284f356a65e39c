// The fast kernels against the step-by-step oracle, bit for bit, on random event tables.

#include "analysis/k_function.h"
#include "analysis/k_kernels.h"
#include "reference/bits.h"
#include "reference/event_tables.h"
#include "reference/k_function.h"
#include "runtime/background.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>

namespace {

using analysis::AnalysisState;
using analysis::KOptions;

using reference::FirstBitDifference;

// Compares the first lastRow + 1 rows of the two tables as one run of doubles starting at row(0).
// Each row holds Ubound2() + 1 values, so lastRow 0 with Ubound2() 10 compares 11 values, and
// lastRow 2 compares 33. The test treats a result of -1 from FirstBitDifference as no differing
// bit.
void expectSameBits(const runtime::Array2<double>& fast, const runtime::Array2<double>& oracle,
                    std::int32_t lastRow, const std::string& context) {
    // ASSERT rather than EXPECT, so that a shape mismatch returns before the count, which is taken
    // from fast alone, is used on both tables.
    ASSERT_EQ(fast.Ubound2(), oracle.Ubound2()) << context;
    const std::size_t count = (std::size_t(lastRow) + 1) * (std::size_t(fast.Ubound2()) + 1);
    const std::int64_t k = FirstBitDifference(fast.row(0), oracle.row(0), count);
    EXPECT_EQ(k, -1) << context << " Ka element " << k << ": " << fast.row(0)[k] << " vs "
                     << oracle.row(0)[k];
}

// The one-dimensional form checks the upper bounds first, then compares every element of the array
// by Count().
void expectSameBits(const runtime::Array1<double>& fast, const runtime::Array1<double>& oracle,
                    const std::string& context) {
    ASSERT_EQ(fast.Ubound(), oracle.Ubound()) << context;
    const std::int64_t t = FirstBitDifference(fast.data(), oracle.data(), fast.Count());
    EXPECT_EQ(t, -1) << context << " khat(" << t << "): " << fast.data()[t] << " vs "
                     << oracle.data()[t];
}

// Keeps the state, the options that built its grid and a readable description together, so that
// every failure message names the drawn case.
struct RandomCase {
    AnalysisState state;
    KOptions options;
    std::string description;
};

// A random table the model accepts: records the model uses have events; the others may not.
RandomCase drawCase(std::mt19937_64& random, std::int32_t model) {
    // The step is drawn from these four values, one of which is not a whole number.
    const double steps[] = {1, 2, 0.3, 7};
    reference::RandomRecordsShape shape;
    // Both bounds of uniform_int_distribution are inclusive, so 2 to 6 records and a length from
    // 14 to 90.
    shape.records = std::uniform_int_distribution<std::int32_t>(2, 6)(random);
    shape.alen = std::uniform_int_distribution<std::int32_t>(14, 90)(random);
    shape.integerData = random() % 2 == 0;
    // tieShare is 0, 0.15 or 0.3; mostEvents is 300 in about one draw of eight, else 60.
    shape.tieShare = (random() % 3) * 0.15;
    shape.mostEvents = random() % 8 == 0 ? 300 : 60;
    reference::Records records = reference::RandomRecords(shape, random);
    // The bidirectional model reads every record, so each one must get an event. The other models
    // only need the first two records to be non-empty.
    const std::size_t used = model == analysis::kBidirectional ? records.size() : 2;
    // An empty record gets one event: for integer data a whole position from 0 to alen - 1,
    // otherwise 0.5.
    for (std::size_t i = 0; i < used; ++i)
        if (records[i].empty())
            records[i].push_back(shape.integerData ? double(random() % shape.alen) : 0.5);
    // The description is filled in below, once the options it reports exist.
    RandomCase c{reference::StateWith(records, shape.alen),
                 KOptions{steps[random() % 4], shape.integerData, model}, ""};
    std::ostringstream text;
    // Reads, for example, "step 0.3, alen 40, real, events 12 3" after the model, with one count
    // per record.
    text << "model " << model << ", step " << c.options.step << ", alen " << shape.alen
         << (shape.integerData ? ", integer" : ", real") << ", events";
    for (const auto& events : records)
        text << " " << events.size();
    c.description = text.str();
    return c;
}

// hvector runs before the copy, so the kernel and the oracle start from identical states, grid
// included. Any bit that differs then comes from the estimators themselves.
void compareWithOracle(RandomCase& c) {
    analysis::hvector(c.state, c.options);
    AnalysisState oracle = c.state;
    if (c.options.model == analysis::kBidirectional) {
        analysis::do_kr(c.state);
        reference::do_kr(oracle);
        // The bidirectional model compares rows 0 through s.Gn of Ka; the one-sided models below
        // compare row 0 only.
        expectSameBits(c.state.Ka, oracle.Ka, c.state.Gn, c.description);
    } else {
        analysis::do_foreback(c.state, c.options);
        reference::do_foreback(oracle, c.options.model);
        expectSameBits(c.state.Ka, oracle.Ka, 0, c.description);
    }
    // khat is compared whichever model ran.
    expectSameBits(c.state.khat, oracle.khat, c.description);
}

TEST(KKernels, MatchTheStepByStepEstimatorsBitForBit) {
    // A fixed seed makes every drawn case, and so every failure, reproducible.
    std::mt19937_64 random(20240611);
    const std::int32_t models[] = {analysis::kBidirectional, analysis::kForward,
                                   analysis::kBackward};
    // Cycling through the three models gives each one 100 of the 300 cases.
    for (int round = 0; round < 300; ++round) {
        RandomCase c = drawCase(random, models[round % 3]);
        SCOPED_TRACE(c.description);
        compareWithOracle(c);
        // Stops at the first failing case so that one fault does not flood the output.
        if (HasFailure())
            return;
    }
}

// The same comparison for the ways the observed run does not take on small tables: classes
// shared among threads, records taken one by one, positions given from another table (the
// simulation's), and records pooled without a table of their own estimates.
TEST(KKernels, ThreadsGroupsAndOtherTablesChangeNoBit) {
    std::mt19937_64 random(7);
    for (int round = 0; round < 40; ++round) {
        // Even rounds are bidirectional. Odd rounds give kForward plus round % 3 % 2: round 1
        // gives kForward + 1, round 3 gives kForward, round 5 gives kForward.
        RandomCase c = drawCase(random, round % 2 == 0 ? analysis::kBidirectional
                                                       : analysis::kForward + round % 3 % 2);
        SCOPED_TRACE(c.description);
        analysis::hvector(c.state, c.options);
        AnalysisState& s = c.state;
        // The positions go to Xsim; X keeps other values that must not be read.
        s.Xsim = s.X;
        // Overwriting X after the copy means a kernel that read X instead of the view built on
        // Xsim would give different bits.
        for (std::int32_t i = 0; i <= s.Gn; ++i)
            for (std::int32_t j = 0; j <= s.n(i); ++j)
                s.X(i, j) = -1e9;
        // Only entries 1 through nh of the pooled vectors are compared below, hence the + 1
        // offsets.
        runtime::Array2<double> ka(s.Gn, s.nh), oracleKa(s.Gn, s.nh);
        std::vector<double> pooled(s.nh + 1), oraclePooled(s.nh + 1);
        analysis::KScratch scratch;
        // The table limit cycles through 40, 80, 120 and 160 entries as the rounds go.
        scratch.LimitTable(std::size_t(round % 4 + 1) * 40);
        const analysis::KernelThreads threads{3};
        // The view is built on Xsim, the copy that still holds the positions.
        const auto view = analysis::ViewOf(s.Xsim, s.n, s.Gn);
        if (c.options.model == analysis::kBidirectional) {
            analysis::BidirectionalK(view, s.alen, analysis::GridOf(s), scratch, ka.row(0),
                                     std::size_t(s.nh) + 1, pooled.data(), threads);
            // The oracle reads Xsim too, so both sides see the same positions.
            reference::KrFrom(s, s.Xsim, oracleKa, oraclePooled.data());
            expectSameBits(ka, oracleKa, s.Gn, c.description);
            // Pooled as the records come, without the per-record table.
            std::vector<double> pooledOnly(s.nh + 1);
            // The same scratch serves a second call, so this also checks that what the first call
            // left in it changes no bit.
            analysis::BidirectionalK(view, s.alen, analysis::GridOf(s), scratch, nullptr, 0,
                                     pooledOnly.data(), threads);
            EXPECT_EQ(FirstBitDifference(pooledOnly.data() + 1, oraclePooled.data() + 1, s.nh), -1)
                << "pooled without the per-record table";
        } else {
            analysis::OneSidedK(view, s.alen, analysis::GridOf(s), c.options.model, scratch,
                                ka.row(0), pooled.data(), threads);
            reference::ForebackFrom(s, s.Xsim, c.options.model, oracleKa, oraclePooled.data());
            expectSameBits(ka, oracleKa, 0, c.description);
        }
        // Compares the pooled estimates for both models.
        EXPECT_EQ(FirstBitDifference(pooled.data() + 1, oraclePooled.data() + 1, s.nh), -1);
        if (HasFailure())
            return;
    }
}

// A large estimate with few classes is shared among threads by slices of the values, or by blocks
// of records when they are taken one by one (the table must stay small): every worker count gives
// the oracle's bits, with the per-record table and without it.
TEST(KKernels, FewClassesShareTheirValuesAmongAnyNumberOfThreads) {
    const struct {
        const char* what;
        std::int32_t records, events, alen;
        double step;
        bool integerData;
        std::int32_t model;
        // A nonzero limit is passed to LimitTable; zero leaves the scratch as it is.
        std::size_t tableLimit; // 0: one pass
    } cases[] = {
        {"one class, many records", 120, 30, 1000, 500, false, analysis::kBidirectional, 0},
        {"two classes, record by record", 120, 30, 1000, 250, false, analysis::kBidirectional,
         20000},
        {"three classes, integer ties", 40, 100, 600, 100, true, analysis::kBidirectional, 0},
        {"one class, few records", 2, 2500, 900, 450, false, analysis::kBidirectional, 0},
        {"forward, one class", 2, 2500, 900, 450, false, analysis::kForward, 0},
        {"backward, two classes", 2, 2500, 900, 200, false, analysis::kBackward, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnalysisState s = reference::StateWith(
            reference::UniformRecords(c.records, c.events, c.alen, c.integerData, 11), c.alen);
        // Events at both ends and on the middle decide the edge weight by a hair.
        s.X(0, 0) = 0.0;
        s.X(1, 0) = c.alen * 0.5;
        s.X(1, 1) = c.alen;
        analysis::hvector(s, KOptions{c.step, c.integerData, c.model});
        runtime::Array2<double> oracleKa(s.Gn, s.nh);
        std::vector<double> oracleK(s.nh + 1);
        const bool bidirectional = c.model == analysis::kBidirectional;
        // The oracle does not depend on the worker count, so it runs once per case, before the
        // loop over workers.
        if (bidirectional)
            reference::KrFrom(s, s.X, oracleKa, oracleK.data());
        else
            reference::ForebackFrom(s, s.X, c.model, oracleKa, oracleK.data());
        const auto view = analysis::ViewOf(s.X, s.n, s.Gn);
        // Each worker count gets a fresh scratch and fresh outputs, so no result carries over from
        // one count to the next.
        for (const std::int32_t workers : {1, 2, 3, 8}) {
            SCOPED_TRACE(std::to_string(workers) + " workers");
            analysis::KScratch scratch;
            if (c.tableLimit)
                scratch.LimitTable(c.tableLimit);
            runtime::Array2<double> ka(s.Gn, s.nh);
            std::vector<double> k(s.nh + 1), pooledOnly(s.nh + 1);
            if (bidirectional) {
                analysis::BidirectionalK(view, s.alen, analysis::GridOf(s), scratch, ka.row(0),
                                         std::size_t(s.nh) + 1, k.data(), {workers});
                analysis::BidirectionalK(view, s.alen, analysis::GridOf(s), scratch, nullptr, 0,
                                         pooledOnly.data(), {workers});
                EXPECT_EQ(FirstBitDifference(pooledOnly.data() + 1, oracleK.data() + 1, s.nh), -1)
                    << "pooled without the per-record table";
            } else {
                analysis::OneSidedK(view, s.alen, analysis::GridOf(s), c.model, scratch, ka.row(0),
                                    k.data(), {workers});
            }
            expectSameBits(ka, oracleKa, bidirectional ? s.Gn : 0, c.what);
            EXPECT_EQ(FirstBitDifference(k.data() + 1, oracleK.data() + 1, s.nh), -1);
        }
        if (HasFailure())
            return;
    }
}

// The bidirectional kernel taking the records one by one (no table fits in one entry) against
// the oracle, on the grid the state holds.
void compareRecordByRecord(const AnalysisState& s) {
    // compareRecordByRecord: a table limit of 1 leaves room for no table. The threads argument is
    // left out, so the kernel's default applies.
    runtime::Array2<double> ka(s.Gn, s.nh), oracleKa(s.Gn, s.nh);
    std::vector<double> k(s.nh + 1), oracleK(s.nh + 1);
    analysis::KScratch scratch;
    scratch.LimitTable(1);
    analysis::BidirectionalK(analysis::ViewOf(s.X, s.n, s.Gn), s.alen, analysis::GridOf(s), scratch,
                             ka.row(0), std::size_t(s.nh) + 1, k.data());
    reference::KrFrom(s, s.X, oracleKa, oracleK.data());
    expectSameBits(ka, oracleKa, s.Gn, "record by record");
    EXPECT_EQ(FirstBitDifference(k.data() + 1, oracleK.data() + 1, s.nh), -1) << "record by record";
}

// Positions where the edge weight and the class limits are decided by a hair: signed zeros, the
// ends and the middle of the record, limits hit exactly, events before and after the period.
TEST(KKernels, MatchTheOracleOnBorderlinePositions) {
    // With a record length of 10, these tables hold signed zeros, events at 0, 5 and 10, and
    // positions such as -2 and 12 outside the period.
    const reference::Records tables[] = {
        {{-0.0, 3, 10}, {0.0, 7, 10}, {5, 5, -0.0}},
        {{0, 5, 10}, {5, 10, 0}},
        {{-2, 12, 4.5}, {-2, 12, 5.5}, {2.5, 7.5, 5}},
        {{0.3, 0.6, 4.8}, {0, 0.9, 5.1}},
    };
    // Runs 4 tables × 3 models × 3 steps × 2 data kinds, 72 cases in all, with no early return.
    // Bidirectional cases are also checked record by record.
    for (const auto& records : tables)
        for (std::int32_t model :
             {analysis::kBidirectional, analysis::kForward, analysis::kBackward})
            for (double step : {1.0, 0.3, 2.5})
                for (bool integerData : {false, true}) {
                    RandomCase c{reference::StateWith(records, 10),
                                 KOptions{step, integerData, model},
                                 "model " + std::to_string(model) + ", step " +
                                     std::to_string(step) + (integerData ? ", integer" : "")};
                    SCOPED_TRACE(c.description);
                    compareWithOracle(c);
                    if (model == analysis::kBidirectional)
                        compareRecordByRecord(c.state);
                }
}

TEST(KKernels, RefuseAPositionThatIsNotANumber) {
    // The second record holds a NaN position. Both kernels receive the same view of it and must
    // throw invalid_argument.
    AnalysisState s = reference::StateWith({{1, 2}, {3, std::nan("")}}, 10);
    analysis::hvector(s, KOptions{1.0, false, analysis::kBidirectional});
    analysis::KScratch scratch;
    const auto view = analysis::ViewOf(s.X, s.n, s.Gn);
    EXPECT_THROW(analysis::BidirectionalK(view, s.alen, analysis::GridOf(s), scratch, nullptr, 0,
                                          s.khat.data()),
                 std::invalid_argument);
    EXPECT_THROW(analysis::OneSidedK(view, s.alen, analysis::GridOf(s), analysis::kForward, scratch,
                                     s.Ka.row(0), s.khat.data()),
                 std::invalid_argument);
}

// The event-loop thread lets the interface run before every class, and a stop it sees there
// ends the call before the next class; a simulation worker leaves the interface alone. Shared
// among threads, the call ends as soon as they see the stop (whichever threads take the classes).
TEST(KKernels, AStopEndsTheCallBeforeTheNextClass) {
    AnalysisState s = reference::StateWith(reference::UniformRecords(3, 50, 60, false, 5), 60);
    analysis::hvector(s, KOptions{1.0, false, analysis::kBidirectional});
    // Each call gets its own scratch. The one-sided path writes its table into row 0 of s.Ka.
    const auto estimate = [&s](std::int32_t model, const analysis::KernelThreads& threads) {
        analysis::KScratch scratch;
        std::vector<double> k(s.nh + 1);
        const auto view = analysis::ViewOf(s.X, s.n, s.Gn);
        if (model == analysis::kBidirectional)
            analysis::BidirectionalK(view, s.alen, analysis::GridOf(s), scratch, nullptr, 0,
                                     k.data(), threads);
        else
            analysis::OneSidedK(view, s.alen, analysis::GridOf(s), model, scratch, s.Ka.row(0),
                                k.data(), threads);
    };
    for (const std::int32_t model : {analysis::kBidirectional, analysis::kForward}) {
        SCOPED_TRACE("model " + std::to_string(model));
        // stop is asked from the hook during the call, never is never asked, and asked is already
        // set before the call starts.
        analysis::StopRequest stop, never, asked;
        asked.Ask();
        int rounds = 0;
        // The hook counts the turns given to the interface and asks for the stop on the fifth. The
        // call must throw before a sixth turn, so rounds ends at exactly 5.
        runtime::SetBackgroundTaskHook([&] {
            if (++rounds == 5)
                stop.Ask();
        });
        EXPECT_THROW(estimate(model, {1, &stop, true}), analysis::RunStopped);
        EXPECT_EQ(rounds, 5);
        // Starting from -s.nh, rounds gets back to 0 only after exactly s.nh turns, one per class.
        // The check for 5 cannot fire on the way.
        rounds = -s.nh;
        estimate(model, {1, &never, true});
        EXPECT_EQ(rounds, 0) << "a turn before every class";
        // With the last flag false the hook must not run at all, so rounds stays at 0.
        estimate(model, {1, &never, false});
        EXPECT_EQ(rounds, 0) << "a simulation worker";
        // The hook is cleared before the threaded call, which must throw only because of the stop
        // already asked.
        runtime::SetBackgroundTaskHook({});
        EXPECT_THROW(estimate(model, {3, &asked, true}), analysis::RunStopped);
    }
}

// One scratch serves calls of 200, then 3, then 50 events per record, so it is grown and then
// reused for smaller calls. Each result must match the oracle.
TEST(KKernels, AScratchServesCallsOfEverySize) {
    analysis::KScratch scratch;
    for (std::int32_t count : {200, 3, 50}) {
        AnalysisState s =
            reference::StateWith(reference::UniformRecords(3, count, 60, false, count), 60);
        analysis::hvector(s, KOptions{1.0, false, analysis::kBidirectional});
        // The oracle copy is taken after hvector, so both sides share the same grid.
        AnalysisState oracle = s;
        std::vector<double> pooled(s.nh + 1);
        // Writes straight into s.Ka; the oracle fills oracle.Ka from its own copy.
        analysis::BidirectionalK(analysis::ViewOf(s.X, s.n, s.Gn), s.alen, analysis::GridOf(s),
                                 scratch, s.Ka.row(0), std::size_t(s.nh) + 1, pooled.data());
        reference::do_kr(oracle);
        expectSameBits(s.Ka, oracle.Ka, s.Gn, std::to_string(count) + " events");
    }
}

} // namespace
