// The simulation run: its refusals, its agreement with the step-by-step estimators on the same
// simulated positions, and its independence of the number of threads.

#include "analysis/simulation.h"
#include "reference/bits.h"
#include "reference/event_tables.h"
#include "reference/k_function.h"
#include "runtime/background.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using analysis::AnalysisState;
using analysis::RandomizationOptions;
using analysis::SimulationRequest;
using analysis::SimulationRun;

// Works on a copy: hvector sets up the distance classes from the step, data kind and model, and
// later code reads state.nh from the result.
AnalysisState withGrid(AnalysisState state, double step, bool integerData, std::int32_t model) {
    analysis::hvector(state, analysis::KOptions{step, integerData, model});
    return state;
}

// Builds records of integer positions over the record length, with step 1.
AnalysisState integerRecords(std::int32_t records, std::int32_t events, std::int32_t alen,
                             std::int32_t model, std::uint64_t seed = 1) {
    return withGrid(
        reference::StateWith(reference::UniformRecords(records, events, alen, true, seed), alen), 1,
        true, model);
}

RandomizationOptions circularShiftOfEveryRecord() {
    RandomizationOptions options;
    options.circular = options.record1 = options.records2 = options.integerData = true;
    return options;
}

SimulationRequest acceptedRequest() {
    // The baseline that each refusal case edits; the "defaults" case shows that SimulationRefusal
    // accepts it on the two-record state.
    return {circularShiftOfEveryRecord(), analysis::kBidirectional, "200", "95", true};
}

using reference::SameBits;

bool sameTables(const analysis::Array2<double>& a, const analysis::Array2<double>& b) {
    // Compares bounds, then reads each table as one run of (Ubound1 + 1) × (Ubound2 + 1) doubles
    // starting at row 0, bit for bit.
    return a.Ubound1() == b.Ubound1() && a.Ubound2() == b.Ubound2() &&
           SameBits(a.row(0), b.row(0),
                    (std::size_t(a.Ubound1()) + 1) * (std::size_t(a.Ubound2()) + 1));
}

TEST(SimulationRefusal, EachConditionWithItsSentenceInTheOrderAUserMeetsThem) {
    const AnalysisState two = integerRecords(2, 12, 20, analysis::kBidirectional); // nh = 11
    AnalysisState three = integerRecords(3, 12, 20, analysis::kForward);
    AnalysisState crowded = two;
    crowded.n(1) = 20; // 21 events on 20 positions
    AnalysisState shortIntensity = two;
    // The weights now end at unit 10, while the record length is 20.
    shortIntensity.I_val.Redim(10);
    // What the memory plan reads: records, their events, the record length and the classes.
    const auto shape = [](std::int32_t records, std::int32_t alen, std::int32_t classes) {
        AnalysisState state;
        state.Gn = records - 1;
        state.n.Redim(state.Gn);
        for (std::int32_t r = 0; r < records; ++r)
            state.n(r) = 1;
        state.alen = alen;
        state.nh = classes;
        return state;
    };
    // 2000 records, 4000000 units and 100000 classes: with 1000 simulations the plan comes to 2432
    // MB, over the 2048 MB limit.
    const AnalysisState wide = shape(2000, 4000000, 100000);
    // A length of 2000000000 lets a shuffle's plan reach 7632 MB, while a circular shift of the
    // same record is accepted.
    const AnalysisState longPeriod = shape(2, 2000000000, 1000);

    const auto change = [](auto edit) {
        // Each case starts from the accepted request and changes only what its edit touches.
        SimulationRequest request = acceptedRequest();
        edit(request);
        return request;
    };
    // The value limit is simulations × classes with 11 classes. 10000000 × 11 = 110000000 is over
    // 100000000, while 9090909 × 11 = 99999999 fits. A count past Int32 such as 1e12 is still
    // refused with its full digits rather than as a bad number. Blanks around a count are
    // accepted, and so is a confidence above 100.
    const struct {
        const char* name;
        const AnalysisState& state;
        SimulationRequest request;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {"defaults", two, acceptedRequest(), nullptr},
        {"no record box", two, change([](auto& r) {
             // The method and the K table are withdrawn too, so the record sentence must come
             // before both.
             r.randomization.record1 = r.randomization.records2 = false;
             r.randomization.circular = false;
             r.kTableReady = false;
         }),
         "First select a record(s) to randomize."},
        {"no method", two, change([](auto& r) {
             // With both the method and the K table missing, the method sentence comes first.
             r.randomization.circular = false;
             r.kTableReady = false;
         }),
         "First select a randomization method."},
        {"no K table", two, change([](auto& r) {
             // The count "0" is also invalid, so the K table sentence comes before the count
             // check.
             r.kTableReady = false;
             r.nsimText = "0";
         }),
         "Run the K function first."},
        {"univariate", two, change([](auto& r) { r.model = analysis::kUnivariate; }),
         "Run the K function first."},
        {"one-sided on three records", three, change([](auto& r) {
             // The count is also empty, so the two-record sentence comes before the count
             // sentence.
             r.model = analysis::kForward;
             r.nsimText = "";
         }),
         "This model uses only two records"},
        {"empty count", two, change([](auto& r) { r.nsimText = ""; }),
         "Number of simulations must be a whole number of at least 1."},
        {"zero", two, change([](auto& r) { r.nsimText = "0"; }),
         "Number of simulations must be a whole number of at least 1."},
        {"fraction", two, change([](auto& r) { r.nsimText = "2.5"; }),
         "Number of simulations must be a whole number of at least 1."},
        {"words", two, change([](auto& r) { r.nsimText = "12 runs"; }),
         "Number of simulations must be a whole number of at least 1."},
        {"count with blanks", two, change([](auto& r) { r.nsimText = " 12 "; }), nullptr},
        {"negative confidence", two, change([](auto& r) { r.ciText = "-1"; }),
         "Confidence envelope must be a number of at least 0 (a value above 100 counts as 100)."},
        {"empty confidence", two, change([](auto& r) { r.ciText = ""; }),
         "Confidence envelope must be a number of at least 0 (a value above 100 counts as 100)."},
        {"confidence 0", two, change([](auto& r) { r.ciText = "0"; }), nullptr},
        {"confidence above 100", two, change([](auto& r) { r.ciText = "150"; }), nullptr},
        {"too many values", two, change([](auto& r) { r.nsimText = "10000000"; }),
         "10000000 simulations of 11 distance classes make too many values to hold (at most "
         "100000000); choose fewer simulations."},
        {"most values", two, change([](auto& r) { r.nsimText = "9090909"; }), nullptr},
        {"count beyond Int32", two, change([](auto& r) { r.nsimText = "1e12"; }),
         "1000000000000 simulations of 11 distance classes make too many values to hold (at "
         "most 100000000); choose fewer simulations."},
        {"shuffle of real data", two, change([](auto& r) {
             // Real data with shuffle is refused even though the record boxes are set.
             r.randomization.shuffle = true;
             r.randomization.integerData = false;
         }),
         "Shuffle scenario only works with integer data"},
        {"shuffle of a crowded record", crowded,
         change([](auto& r) { r.randomization.shuffle = true; }),
         "Too many events for shuffle option"},
        {"crowded record copied", crowded, change([](auto& r) {
             // With records2 off, the crowded record 1 is not shuffled, so its 21 events no longer
             // matter.
             r.randomization.shuffle = true;
             r.randomization.records2 = false;
         }),
         nullptr},
        {"intensity of another length", shortIntensity,
         change([](auto& r) { r.randomization.random = r.randomization.weighted = true; }),
         "The intensity file covers 10 units but the record length is 20; set the intensity "
         "file again."},
        {"intensity not in use", shortIntensity,
         change([](auto& r) { r.randomization.random = true; }), nullptr},
        {"beyond the memory budget", wide, change([](auto& r) { r.nsimText = "1000"; }),
         "1000 simulations would need 2432 MB of memory (at most 2048 MB); choose fewer "
         "simulations or a larger step size."},
        {"shuffle of a long record", longPeriod,
         change([](auto& r) { r.randomization.shuffle = true; }),
         "Shuffled placement over a record length of 2000000000 would need 7632 MB of memory (at "
         "most 2048 MB); choose another randomization method."},
        {"circular shift of a long record", longPeriod, acceptedRequest(), nullptr},
    };
    for (const auto& c : cases) {
        // value_or makes an unexpected acceptance show as a mismatch; the dereference after
        // EXPECT_FALSE is evaluated only when the expectation fails, which is when a refusal is
        // present.
        const auto refusal = analysis::SimulationRefusal(c.state, c.request);
        if (c.refusal)
            EXPECT_EQ(refusal.value_or("(accepted)"), c.refusal) << c.name;
        else
            EXPECT_FALSE(refusal) << c.name << ": " << *refusal;
    }
}

// Simulation s again, one step at a time: its positions from its own stream, then the
// step-by-step estimator on them.
struct OracleSimulation {
    // Positions of every record for this simulation.
    analysis::Array2<double> Xsim;
    // One row per record and one column per distance class, filled by the step-by-step estimator.
    analysis::Array2<double> Ka;
    // Pooled value per class, index 0 to nh; comparisons start at index 1.
    std::vector<double> pooled;
};

OracleSimulation oracleSimulation(const AnalysisState& state, const SimulationRun& run,
                                  std::int32_t s) {
    OracleSimulation oracle{analysis::Array2<double>(state.X.Ubound1(), state.X.Ubound2()),
                            analysis::Array2<double>(state.Gn, state.nh),
                            std::vector<double>(std::size_t(state.nh) + 1)};
    analysis::Array1<std::int32_t> pool(state.alen - 1);
    // Simulation s uses the stream numbered s under the run's seed, the same stream the run itself
    // must use for it.
    runtime::RandomStream stream(run.seed, std::uint64_t(s));
    analysis::RandomizeRecords(state, run.randomization, stream, oracle.Xsim, pool);
    // The bidirectional model goes through KrFrom; the forward and backward models go through
    // ForebackFrom with the model passed on.
    if (run.model == analysis::kBidirectional)
        reference::KrFrom(state, oracle.Xsim, oracle.Ka, oracle.pooled.data());
    else
        reference::ForebackFrom(state, oracle.Xsim, run.model, oracle.Ka, oracle.pooled.data());
    return oracle;
}

struct SimulationCase {
    const char* name;
    std::int32_t model;
    bool integerData;
    RandomizationOptions randomization;
};

// Five cases: every model, each randomization method, integer and real data, and different record
// boxes. Shuffle uses only records2 together with the forward model.
std::vector<SimulationCase> simulationCases() {
    RandomizationOptions circular = circularShiftOfEveryRecord();
    RandomizationOptions uniform;
    uniform.random = uniform.record1 = true;
    RandomizationOptions weighted = uniform;
    weighted.weighted = weighted.records2 = true;
    RandomizationOptions shuffle;
    shuffle.shuffle = shuffle.records2 = shuffle.integerData = true;
    RandomizationOptions realCircular = circular;
    realCircular.integerData = false;
    return {
        {"bidirectional, circular", analysis::kBidirectional, true, circular},
        {"bidirectional, uniform real", analysis::kBidirectional, false, uniform},
        {"bidirectional, weighted", analysis::kBidirectional, false, weighted},
        {"forward, shuffle", analysis::kForward, true, shuffle},
        {"backward, circular real", analysis::kBackward, false, realCircular},
    };
}

AnalysisState caseState(const SimulationCase& c) {
    // Bidirectional gets four records; the one-sided models get the two records they accept.
    const std::int32_t records = c.model == analysis::kBidirectional ? 4 : 2;
    const std::int32_t alen = 60;
    AnalysisState state =
        reference::StateWith(reference::UniformRecords(records, 25, alen, c.integerData, 9), alen);
    // I_val(u) is the sum 1 + … + u, so unit u weighs u; unit 60 weighs sixty times unit 1.
    state.I_val.Redim(alen); // the weight rises along the record
    for (std::int32_t u = 1; u <= alen; ++u)
        state.I_val(u) = state.I_val(u - 1) + u;
    // Integer data uses a step of 1 and real data a step of 0.7.
    return withGrid(std::move(state), c.integerData ? 1 : 0.7, c.integerData, c.model);
}

TEST(SimulationRun, EverySimulationEqualsTheStepByStepEstimatorOnItsOwnPositions) {
    for (const SimulationCase& c : simulationCases()) {
        SCOPED_TRACE(c.name);
        AnalysisState state = caseState(c);
        // Twelve simulations with seed 77 on three workers.
        const SimulationRun run{c.randomization, c.model, 12, 77, 3};
        analysis::do_sim(state, run);
        ASSERT_EQ(state.simk.Ubound1(), 12);
        ASSERT_EQ(state.simk.Ubound2(), state.nh);
        for (std::int32_t s = 1; s <= run.nsim; ++s) {
            const OracleSimulation oracle = oracleSimulation(state, run, s);
            // Row s of simk, from class 1 to nh, must match the oracle's pooled values bit for
            // bit.
            EXPECT_TRUE(SameBits(state.simk.row(s) + 1, oracle.pooled.data() + 1, state.nh))
                << "simulation " << s;
        }
    }
}

TEST(SimulationRun, LeavesTheStateAsTheLastSimulationLeftIt) {
    for (const SimulationCase& c : simulationCases()) {
        SCOPED_TRACE(c.name);
        AnalysisState state = caseState(c);
        // A nonzero value that do_sim must clear.
        state.khat(1) = 5;
        const SimulationRun run{c.randomization, c.model, 9, 4, 2};
        analysis::do_sim(state, run);
        EXPECT_EQ(state.nsim, 9);
        // The run leaves s one past the last simulation, 9 + 1 = 10.
        EXPECT_EQ(state.s, 10);
        const OracleSimulation last = oracleSimulation(state, run, 9);
        for (std::int32_t r = 0; r <= state.Gn; ++r)
            EXPECT_TRUE(SameBits(state.Xsim.row(r), last.Xsim.row(r), state.n(r) + 1)) << r;
        // Only the bidirectional estimator fills every record's row of Ka; the one-sided ones fill
        // row 0, and the other rows must be zero.
        const std::int32_t rowsFilled = c.model == analysis::kBidirectional ? state.Gn : 0;
        for (std::int32_t g = 0; g <= rowsFilled; ++g)
            EXPECT_TRUE(SameBits(state.Ka.row(g), last.Ka.row(g), state.nh + 1)) << g;
        for (std::int32_t g = rowsFilled + 1; g <= state.Gn; ++g)
            for (std::int32_t t = 1; t <= state.nh; ++t)
                EXPECT_EQ(state.Ka(g, t), 0.0);
        for (std::int32_t t = 1; t <= state.nh; ++t)
            EXPECT_EQ(state.khat(t), 0.0);
    }
}

TEST(SimulationRun, GivesTheSameTableOnOneThreadAndOnEight) {
    for (const SimulationCase& c : simulationCases()) {
        SCOPED_TRACE(c.name);
        AnalysisState one = caseState(c);
        AnalysisState eight = one;
        analysis::do_sim(one, {c.randomization, c.model, 40, 123, 1});
        // One worker and eight must give identical bits, so each simulation's result depends on
        // its own stream and not on which worker ran it.
        analysis::do_sim(eight, {c.randomization, c.model, 40, 123, 8});
        EXPECT_TRUE(sameTables(one.simk, eight.simk));
        EXPECT_TRUE(sameTables(one.Xsim, eight.Xsim));
        EXPECT_TRUE(sameTables(one.Ka, eight.Ka));
    }
}

TEST(SimulationRun, TheSameSeedGivesTheSameTableAndAnotherSeedAnother) {
    const SimulationCase c = simulationCases().front();
    AnalysisState first = caseState(c), again = caseState(c), other = caseState(c);
    // The run has no worker count here; only the seed differs between the three runs.
    analysis::do_sim(first, {c.randomization, c.model, 20, 5});
    analysis::do_sim(again, {c.randomization, c.model, 20, 5});
    analysis::do_sim(other, {c.randomization, c.model, 20, 6});
    EXPECT_TRUE(sameTables(first.simk, again.simk));
    EXPECT_FALSE(sameTables(first.simk, other.simk));
}

TEST(SimulationRun, ReportsProgressOnTheCallingThreadUpToEverySimulation) {
    const SimulationCase c = simulationCases().front();
    AnalysisState state = caseState(c);
    std::vector<std::int32_t> reported;
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    // Thirty simulations on four workers; the callback receives the number of simulations done.
    analysis::do_sim(state, {c.randomization, c.model, 30, 1, 4}, [&](std::int32_t done) {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        reported.push_back(done);
    });
    // Progress may skip numbers but must rise, be reported only on the calling thread, and end at
    // 30.
    EXPECT_FALSE(elsewhere);
    ASSERT_FALSE(reported.empty());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_GE(reported.front(), 1);
    EXPECT_EQ(reported.back(), 30);
}

// A stop asked for before the run, between the classes of a simulation on the calling thread
// (where the interface runs) or after the last simulation ends the run with RunStopped, the
// state as it was; a stop never asked for changes no bit.
TEST(SimulationRun, AStopEndsTheRunAndLeavesTheStateAsItWas) {
    const SimulationCase c = simulationCases().front();
    const AnalysisState before = caseState(c);
    enum class When { Before, BetweenClasses, AfterTheLast };
    const struct {
        const char* name;
        When when;
        std::int32_t workers;
    } cases[] = {
        {"before the run", When::Before, 4},
        {"between classes", When::BetweenClasses, 1},
        {"after the last simulation", When::AfterTheLast, 1},
        {"after the last simulation, 4 workers", When::AfterTheLast, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        AnalysisState state = before;
        analysis::StopRequest stop;
        // In this case the stop is asked before do_sim starts.
        if (k.when == When::Before)
            stop.Ask();
        int rounds = 0;
        // With one worker, the third hook call asks for the stop; rounds staying at 3 shows the
        // run ended before calling the hook again.
        runtime::SetBackgroundTaskHook([&] {
            if (++rounds == 3 && k.when == When::BetweenClasses)
                stop.Ask();
        });
        const SimulationRun run{c.randomization, c.model, 40, 3, k.workers, &stop};
        EXPECT_THROW(analysis::do_sim(state, run,
                                      [&](std::int32_t done) {
                                          // Asking for the stop when the count reaches nsim must
                                          // still end the run with RunStopped and leave the state
                                          // unchanged.
                                          if (done == run.nsim && k.when == When::AfterTheLast)
                                              stop.Ask();
                                      }),
                     analysis::RunStopped);
        runtime::SetBackgroundTaskHook({});
        if (k.when == When::BetweenClasses) {
            EXPECT_EQ(rounds, 3) << "ended before the next class";
        }
        EXPECT_EQ(state.nsim, before.nsim);
        EXPECT_EQ(state.s, before.s);
        // A pointer to each member lets one loop compare simk, Xsim and Ka with the state from
        // before the run.
        for (const auto table : {&AnalysisState::simk, &AnalysisState::Xsim, &AnalysisState::Ka})
            EXPECT_TRUE(sameTables(state.*table, before.*table));
        EXPECT_TRUE(SameBits(state.khat.data(), before.khat.data(), state.khat.Count()));
    }

    AnalysisState stoppable = before, plain = before;
    const analysis::StopRequest never;
    // A StopRequest that is never asked for must give the same bits as a run without one.
    analysis::do_sim(stoppable, {c.randomization, c.model, 40, 3, 4, &never});
    analysis::do_sim(plain, {c.randomization, c.model, 40, 3, 4});
    EXPECT_TRUE(sameTables(stoppable.simk, plain.simk));
}

TEST(SimulationEstimators, OnTheStatesOwnPositionsFillRowSOfSimk) {
    for (const SimulationCase& c : simulationCases()) {
        SCOPED_TRACE(c.name);
        AnalysisState state = caseState(c);
        const SimulationRun run{c.randomization, c.model, 3, 8};
        const OracleSimulation oracle = oracleSimulation(state, run, 2);
        // Xsim is loaded with simulation 2's positions, simk is sized for three simulations, and s
        // points to row 2.
        state.Xsim = oracle.Xsim;
        state.simk.Redim(3, state.nh);
        state.s = 2;
        // The estimator writes row s of simk and row 0 of Ka.
        if (c.model == analysis::kBidirectional)
            analysis::do_kr_sim(state);
        else
            analysis::do_foreback_sim(state, c.model);
        EXPECT_TRUE(SameBits(state.simk.row(2) + 1, oracle.pooled.data() + 1, state.nh));
        EXPECT_TRUE(SameBits(state.Ka.row(0), oracle.Ka.row(0), state.nh + 1));
        state.s = 4;
        // An s of 4 lies past simk's last row of 3, so do_kr_sim throws for every model.
        EXPECT_THROW(analysis::do_kr_sim(state), runtime::OutOfBoundsException);
    }
}

} // namespace
