// "Run simulations" through the window: the envelope written beside the K table, the two
// progress windows of a run, and every refusal leaving the table, the state and the buttons
// alone without a progress window.

#include "analysis/distance_grid.h"
#include "analysis/envelope.h"
#include "framework/button_controls.h"
#include "framework/listbox.h"
#include "framework/picture_controls.h"
#include "framework/text_controls.h"
#include "runtime/random.h"
#include "runtime/text.h"
#include "support.h"
#include "ui/progress.h"

#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tolvex_test {
namespace {

using framework::CheckBox;
using framework::Listbox;
using framework::PushButton;

using analysis::kBidirectional;
using analysis::kForward;
using analysis::kUnivariate;

using Cells = std::vector<std::vector<std::string>>;

// What each progress window showed: its status text and the values its bar was redrawn with.
struct ProgressRecord {
    // Records are matched to windows by this pointer together with closed, so a later window that
    // happens to reuse a closed one's address still gets a record of its own.
    framework::Window* window = nullptr;
    std::string status;
    // One value per ControlRefreshed event of the window, in arrival order; the tests expect these
    // to never decrease and to end at 100 for a phase that runs to its end.
    std::vector<std::int32_t> bar;
    bool closed = false;
    bool otherProgressOpen = false; // another progress window was open when this one opened
};

// Looks the bar up by its control name, so it works for any progress window the observer sees as
// well as for one the test creates itself.
framework::ProgressBar& barOf(framework::Window& window) {
    return window.ControlByName<framework::ProgressBar>("ProgressBar1");
}

// Observes every progress window a run opens. Each window gets a ProgressRecord from opening to
// closing. duringPhase lets a test act from inside a running phase, at each redraw, while the run
// is still on the call stack.
class Simulations : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Events from other window classes are dropped here, so progress holds only progress
        // windows, in the order they opened.
        framework::SetWindowObserver([this](framework::Window& w, framework::WindowEvent e) {
            if (w.Class().Name() == ui::Progress::kClassName)
                observe(w, e);
        });
    }
    void TearDown() override {
        // Removed before the base teardown because the observer captures this; leaving it
        // installed would let a later window event call into a destroyed fixture.
        framework::SetWindowObserver(nullptr);
        MainWindowTest::TearDown();
    }

    Listbox& Table() { return Named<Listbox>("OutBox"); }
    void Check(const char* box, bool value) { Named<CheckBox>(box).SetValue(value); }

    // Loads the file (as integer data or not) and runs "K function" with the model, step 1.
    void LoadAndRunK(const std::string& path, std::int32_t model, bool integerData = false) {
        // Set on every call, both ways, so a case that loaded integer data does not carry that
        // choice into the next load.
        Check("IntegerBox", integerData);
        Open(path);
        // The model constants double as indices into the popup's list.
        Named<framework::PopupMenu>("Form_Popup").SetListIndex(model);
        Named<framework::EditField>("stepsize").SetText("1");
        Click(Named<PushButton>("K12"));
        // Draining events here means the table the test reads next is the one the K run wrote.
        HandlePendingEvents();
    }

    // Circular shift of every record, with these texts in the two boxes.
    void Options(const std::string& nsim = "200", const std::string& ci = "95") {
        Check("Record1Box", true);
        Check("Record2Box", true);
        // The texts go in as given, unchecked, so the refusal tests can put in words, zero or
        // negatives and let the handler judge them.
        Named<framework::EditField>("nsimbox").SetText(nsim);
        Named<framework::EditField>("cibox").SetText(ci);
    }

    void RunSimulations() {
        Click(Named<PushButton>("EnvK12"));
        HandlePendingEvents();
    }

    Cells Content() { return RowTexts(Table()); }

    // The envelope cells the sorted simulations give for these ranks in the model's L form.
    void ExpectEnvelope(analysis::EnvelopeRanks ranks, std::int32_t model) {
        const ui::Window1& state = Main();
        // An assert rather than an expect: with a different row count the Cell calls below could
        // index past the table.
        ASSERT_EQ(Table().ListCount(), state.nh);
        for (std::int32_t t = 1; t <= state.nh; ++t) {
            // Only the bidirectional model halves the simulated value. For example, a simk of 8
            // and an h of 3 expect "1" in the bidirectional form and "5" otherwise.
            const double halve = model == kBidirectional ? 2.0 : 1.0;
            // Columns 3 and 4 (from zero) hold the lower and upper envelope; the first three
            // columns are left to the K run.
            EXPECT_EQ(Table().Cell(t - 1, 3),
                      runtime::Str(state.simk(ranks.lo, t) / halve - state.h(t)))
                << "class " << t;
            EXPECT_EQ(Table().Cell(t - 1, 4),
                      runtime::Str(state.simk(ranks.hi, t) / halve - state.h(t)))
                << "class " << t;
        }
    }

    // Never cleared by the fixture itself, so it counts every progress window since SetUp unless a
    // test clears it.
    std::vector<ProgressRecord> progress;
    // Runs inside the window observer, that is while the run is still at work.
    std::function<void(framework::Window&)> duringPhase; // called at each redraw of a bar

  private:
    // Opened appends a record; ControlRefreshed logs the bar and calls the hook; Closing captures
    // the final status text and marks the record closed. Closed records stay in place so a test
    // can inspect them afterwards.
    void observe(framework::Window& window, framework::WindowEvent event) {
        switch (event) {
        case framework::WindowEvent::Opened: {
            ProgressRecord record;
            record.window = &window;
            // Any earlier record not yet closed means two progress windows were open at once.
            for (const ProgressRecord& earlier : progress)
                record.otherProgressOpen = record.otherProgressOpen || !earlier.closed;
            progress.push_back(record);
            break;
        }
        case framework::WindowEvent::ControlRefreshed:
            // The event names no control, so the bar's current value is logged whichever control
            // of the window was refreshed.
            recordOf(window).bar.push_back(barOf(window).Value());
            if (duringPhase)
                duringPhase(window);
            break;
        case framework::WindowEvent::Closing:
            // Read at Closing because the status text may not be readable once the window is gone.
            recordOf(window).status =
                window.ControlByName<framework::StaticText>("StaticText1").Text();
            recordOf(window).closed = true;
            break;
        }
    }
    // Returns the open record for this window. Matching only open records keeps events of a new
    // window away from a closed one's record at the same address.
    ProgressRecord& recordOf(framework::Window& window) {
        for (ProgressRecord& record : progress)
            if (record.window == &window && !record.closed)
                return record;
        ADD_FAILURE() << "a progress window that did not open";
        // A dummy that lets the caller continue after the failure is reported; whatever is written
        // into it is never checked.
        static ProgressRecord none;
        return none;
    }
};

TEST_F(Simulations, ARunShowsTwoProgressWindowsAndWritesTheEnvelopeBesideTheObservedValues) {
    // The K table's first three columns are saved so the run can be shown to leave them as they
    // were.
    LoadAndRunK(Fixture("two_records.txt"), kBidirectional);
    const Cells observed = Content();
    Options();
    RunSimulations();

    EXPECT_TRUE(NewMessages().empty());
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].status, "Running simulations");
    EXPECT_EQ(progress[1].status, "Sorting simulations");
    for (const ProgressRecord& phase : progress) {
        EXPECT_TRUE(phase.closed);
        EXPECT_FALSE(phase.otherProgressOpen);
        ASSERT_FALSE(phase.bar.empty());
        // Bars must only rise within a phase, and each phase must end at the bar maximum of 100.
        EXPECT_TRUE(std::is_sorted(phase.bar.begin(), phase.bar.end()));
        EXPECT_EQ(phase.bar.back(), 100);
    }
    EXPECT_EQ(framework::_GetImplicitWindow(ui::Progress::kClassName), nullptr);

    EXPECT_EQ(Main().nsim, 200);
    EXPECT_EQ(Main().s, 201);
    // 200 simulations at 95 percent expect ranks 5 and 195.
    ExpectEnvelope({5, 195}, kBidirectional);
    const Cells after = Content();
    for (std::size_t row = 0; row < after.size(); ++row) {
        for (std::size_t column = 0; column < 3; ++column)
            EXPECT_EQ(after[row][column], observed[row][column]);
        // Each row's lower envelope must not lie above its upper one.
        EXPECT_LE(runtime::Val(after[row][3]), runtime::Val(after[row][4]));
    }
    EXPECT_TRUE(Named<PushButton>("K12").Enabled());
    EXPECT_TRUE(Named<PushButton>("EnvK12").Enabled());
}

TEST_F(Simulations, EnvelopeRanksAndLFormsFollowTheCountTheConfidenceAndTheModel) {
    const struct {
        std::int32_t model;
        const char* nsim;
        const char* ci;
        analysis::EnvelopeRanks ranks;
    } cases[] = {
        {kBidirectional, "10", "95", {1, 10}},
        {kBidirectional, "20", "100", {1, 20}},
        {kBidirectional, "1", "95", {1, 1}},
        {kForward, "40", "90", {2, 38}},
        {3, "7", "150", {1, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("model ") + std::to_string(c.model) + ", " + c.nsim + " at " +
                     c.ci);
        // Each case reloads and reruns K, so the K table belongs to the case's model before the
        // simulations run.
        LoadAndRunK(Fixture("two_records.txt"), c.model);
        Options(c.nsim, c.ci);
        RunSimulations();
        EXPECT_TRUE(NewMessages().empty());
        ExpectEnvelope(c.ranks, c.model);
        // Runs only in the count-of-1 case, where lower and upper must be the same cell text.
        for (std::int32_t row = 0; c.ranks.hi == 1 && row < Table().ListCount(); ++row)
            EXPECT_EQ(Table().Cell(row, 3), Table().Cell(row, 4)) << "both ranks are 1";
    }
}

TEST_F(Simulations, TwoRunsShowFourProgressWindowsAndTheSameSeedGivesTheSameTable) {
    LoadAndRunK(Fixture("two_records.txt"), kBidirectional);
    Options("50");
    // Seeding before each run makes the second run draw the same numbers, so the two tables must
    // be equal cell for cell.
    runtime::SeedRnd(17);
    RunSimulations();
    const Cells first = Content();
    runtime::SeedRnd(17);
    RunSimulations();
    EXPECT_EQ(Content(), first);
    ASSERT_EQ(progress.size(), 4u);
    for (const ProgressRecord& phase : progress) {
        EXPECT_TRUE(phase.closed);
        // Four records, none overlapping: each phase opens a fresh window and closes it before the
        // next opens.
        EXPECT_FALSE(phase.otherProgressOpen) << "each window is new, none reused";
    }
}

// While a phase runs, "K function" is disabled and another run waits its turn: a click on the
// main window is lost to the modal progress window, and one that gets through does nothing.
TEST_F(Simulations, KFunctionAndAnotherRunWaitUntilThePhaseEnds) {
    LoadAndRunK(Fixture("two_records.txt"), kBidirectional);
    Options("300");
    bool kFunctionDisabled = true;
    std::size_t windowsDuringTheRun = 0;
    // Runs at every bar redraw of either phase: it checks that K12 stays disabled and tries to
    // start a second run, both with a normal click and with one that gets through the modal
    // window.
    duringPhase = [&](framework::Window&) {
        kFunctionDisabled = kFunctionDisabled && !Named<PushButton>("K12").Enabled();
        Click(Named<PushButton>("EnvK12"));
        ClickThrough(Named<PushButton>("EnvK12"));
        // A nested run would open a third window before the first run ends and push this maximum
        // above 2.
        windowsDuringTheRun = std::max(windowsDuringTheRun, progress.size());
    };
    RunSimulations();
    duringPhase = nullptr;
    EXPECT_TRUE(kFunctionDisabled);
    EXPECT_TRUE(Named<PushButton>("K12").Enabled());
    EXPECT_LE(windowsDuringTheRun, 2u) << "no run started inside the first";
    EXPECT_EQ(progress.size(), 2u);
    EXPECT_EQ(Main().nsim, 300);
    // 300 at 95 percent expects ranks 8 and 293.
    ExpectEnvelope({8, 293}, kBidirectional);
    EXPECT_TRUE(NewMessages().empty());
}

// Flattens the table by walking from row(0) over (Ubound1+1)*(Ubound2+1) values, relying on the
// storage being contiguous; bounds 200 and 50, for example, give 201*51 = 10251 values.
std::vector<double> valuesOf(const analysis::Array2<double>& table) {
    const std::size_t count =
        (std::size_t(table.Ubound1()) + 1) * (std::size_t(table.Ubound2()) + 1);
    return {table.row(0), table.row(0) + count};
}

// What a stopped run must leave as it was: the table, the simulation state, whether each
// control is enabled, and the open windows.
struct Untouched {
    Cells table;
    std::int32_t nsim, s;
    std::vector<double> simk, Xsim, Ka, khat;
    // Each control as its name plus " enabled" or " disabled", so a control left in the wrong
    // state shows up by name.
    std::vector<std::string> controls;
    // Front-to-back order, so a leftover window or a change in stacking makes the snapshots
    // differ.
    std::vector<framework::Window*> windows;

    bool operator==(const Untouched&) const = default;
};

class StoppedRuns : public Simulations {
  protected:
    Untouched See() {
        const ui::Window1& state = Main();
        Untouched seen{Content(),
                       state.nsim,
                       state.s,
                       valuesOf(state.simk),
                       valuesOf(state.Xsim),
                       valuesOf(state.Ka),
                       {state.khat.data(), state.khat.data() + state.khat.Count()},
                       {},
                       framework::WindowsFrontToBack()};
        // All of the main window's controls, not only the two buttons, since a stopped run might
        // leave any of them disabled.
        for (std::int32_t i = 0; i < state.ControlCount(); ++i)
            seen.controls.push_back(state.Control(i).Name() +
                                    (state.Control(i).Enabled() ? " enabled" : " disabled"));
        return seen;
    }

    // Ends as a stopped run ends: quietly, with no progress window left.
    void ExpectStopped(const Untouched& before) {
        EXPECT_TRUE(See() == before);
        EXPECT_TRUE(NewMessages().empty());
        EXPECT_EQ(framework::_GetImplicitWindow(ui::Progress::kClassName), nullptr);
    }
};

// The user closes the progress window of either phase, with its close box or with Escape, at its
// first redraw. It stays open until the run unwinds; a stop during the simulations prevents the
// sort. Everything stays as the run before left it, and the next run goes ahead as ever.
TEST_F(StoppedRuns, ClosingEitherProgressWindowStopsTheRunAndChangesNothing) {
    LoadAndRunK(Fixture("two_records.txt"), kBidirectional);
    Options("200");
    RunSimulations();
    // Taken after a complete 200-simulation run; every stopped run below must return to exactly
    // this state.
    const Untouched before = See();
    const auto closeBox = [](framework::Window& window) { window.Widget().close(); };
    const auto escape = [](framework::Window& window) {
        // The key goes to the window's native handle, as a real key press would.
        QTest::keyClick(window.Widget().windowHandle(), Qt::Key_Escape);
    };
    const struct {
        const char* phase;
        const char* how;
        std::function<void(framework::Window&)> close;
        std::size_t windows; // progress windows the run shows
    } cases[] = {
        {"Running simulations", "close box", closeBox, 1},
        {"Running simulations", "Escape", escape, 1},
        {"Sorting simulations", "close box", closeBox, 2},
        {"Sorting simulations", "Escape", escape, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + ", " + c.how);
        // Cleared per case so the count below covers only this run's windows.
        progress.clear();
        // The box now says 300 while the state still holds 200; a stopped run must leave nsim at
        // 200.
        Options("300");
        bool closed = false, keptOpen = false;
        duringPhase = [&](framework::Window& window) {
            const auto& status = window.ControlByName<framework::StaticText>("StaticText1");
            // Acts once per run, and only in the phase under test, so the sorting cases let the
            // whole simulation phase go by first.
            if (closed || status.Text() != c.phase)
                return;
            closed = true;
            c.close(window);
            // Checked right after the close request: the window has to stay visible until the run
            // unwinds.
            keptOpen = !window.IsClosed() && window.Visible();
        };
        RunSimulations();
        duringPhase = nullptr;
        EXPECT_TRUE(closed);
        EXPECT_TRUE(keptOpen) << "until the run unwinds";
        // One window when the stop comes in the simulations, since the sort never starts; two when
        // it comes in the sort.
        EXPECT_EQ(progress.size(), c.windows);
        ExpectStopped(before);
    }
    // The last case left 300 in the box, so this run must give nsim 300 and ranks 8 and 293.
    RunSimulations();
    EXPECT_EQ(Main().nsim, 300);
    ExpectEnvelope({8, 293}, kBidirectional);
}

// A close that the event loop delivers during one long simulation stops it between two of its
// distance classes: the run's bar never shows the simulation done.
TEST_F(StoppedRuns, ACloseDuringALongSimulationIsSeenBetweenItsClasses) {
    Check("IntegerBox", true);
    Open(Fixture("many_events.txt"));
    Named<framework::EditField>("stepsize").SetText("5"); // 10,000 classes
    Click(Named<PushButton>("K12"));
    HandlePendingEvents();
    // A single simulation over many classes, so the one round is long enough for the timer to fire
    // in the middle of it.
    Options("1");
    const Untouched before = See();
    std::string closedDuring;
    // Fires the first time the event loop gets a turn, which should be inside the run; if no
    // progress window is open by then it does nothing.
    QTimer::singleShot(0, [&] {
        framework::Window* window = framework::_GetImplicitWindow(ui::Progress::kClassName);
        if (!window)
            return;
        closedDuring = window->ControlByName<framework::StaticText>("StaticText1").Text();
        window->Widget().close();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(40)); // the run's first turn is due
    RunSimulations();
    // Reset here because the fixture's LoadAndRunK is not called again to clear it.
    Check("IntegerBox", false);
    EXPECT_EQ(closedDuring, "Running simulations");
    ASSERT_EQ(progress.size(), 1u);
    // No redraw happened before the stop, so the bar never moved, let alone reached 100.
    EXPECT_TRUE(progress[0].bar.empty()) << "the simulation ended before it was done";
    ExpectStopped(before);
}

// Writes a data file for one test.
std::string DataFile(const std::string& name, const std::string& text) {
    // A fixed name in the temp directory; a second call with the same name overwrites the file.
    const auto path = std::filesystem::temp_directory_path() / ("tolvex_simulation_" + name);
    // Binary mode writes the text byte for byte; the temporary stream closes at the end of the
    // statement, so the file is complete before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

class SimulationRefusals : public Simulations {
  protected:
    struct Refused {
        const char* name;
        std::function<void()> setUp; // after a K run, with circular shift of every record
        const char* message;
    };

    // The run is refused with the message; the table, the simulation state and the buttons stay
    // as they were, and no progress window appears.
    void ExpectRefused(const char* message) {
        const Cells before = Content();
        const std::int32_t nsim = Main().nsim, s = Main().s;
        // Only the bounds of simk are compared, not its values.
        const auto simkBounds = std::pair(Main().simk.Ubound1(), Main().simk.Ubound2());
        const bool k12 = Named<PushButton>("K12").Enabled();
        const bool envK12 = Named<PushButton>("EnvK12").Enabled();
        const auto messagesBefore = NewMessages().size();
        // Calls the handler directly, so the button's enabled state does not decide whether the
        // refusal is reached.
        Main().EnvK12_Action();
        HandlePendingEvents();
        const auto messages = NewMessages();
        // Exactly one message per refusal; an assert so back() below never reads an old message.
        ASSERT_EQ(messages.size(), messagesBefore + 1);
        EXPECT_EQ(messages.back(), message);
        EXPECT_EQ(Content(), before);
        EXPECT_EQ(Main().nsim, nsim);
        EXPECT_EQ(Main().s, s);
        EXPECT_EQ(std::pair(Main().simk.Ubound1(), Main().simk.Ubound2()), simkBounds);
        EXPECT_EQ(Named<PushButton>("K12").Enabled(), k12);
        EXPECT_EQ(Named<PushButton>("EnvK12").Enabled(), envK12);
        // Since this fixture never clears progress, this also requires that none of the earlier K
        // runs or refusals opened a progress window.
        EXPECT_TRUE(progress.empty());
    }
};

TEST_F(SimulationRefusals, EachRefusalChangesNothingAndShowsNoProgressWindow) {
    const std::string crowded = DataFile("crowded.txt", "2\t0\t3\nA\tB\n0\t1\n1\t2\n2\n3\n3\n");
    const Refused cases[] = {
        {"no record box",
         [this] {
             Check("Record1Box", false);
             Check("Record2Box", false);
         },
         "First select a record(s) to randomize."},
        {"no method", [this] { Check("Circle_Box", false); },
         "First select a randomization method."},
        {"model changed after the K run",
         [this] { Named<framework::PopupMenu>("Form_Popup").SetListIndex(kForward); },
         "Run the K function first."},
        {"count zero", [this] { Options("0"); },
         "Number of simulations must be a whole number of at least 1."},
        {"count in words", [this] { Options("many"); },
         "Number of simulations must be a whole number of at least 1."},
        {"negative confidence", [this] { Options("200", "-5"); },
         "Confidence envelope must be a number of at least 0 (a value above 100 counts as 100)."},
        {"too many values", [this] { Options("3000000"); },
         "3000000 simulations of 50 distance classes make too many values to hold (at most "
         "100000000); choose fewer simulations."},
        {"shuffle of real data",
         [this] {
             Check("Circle_Box", false);
             Check("Shuffle_Box", true);
         },
         "Shuffle scenario only works with integer data"},
        {"intensity of another length",
         [this] {
             Check("Circle_Box", false);
             Check("Random_Box", true);
             Check("IntensityBox", true);
             Named<framework::StaticText>("Intensity_text").SetText("weights.txt");
             // The intensity text names a file while the values are resized to 30 units, giving a
             // length that differs from the record length.
             Main().I_val.Redim(30);
         },
         "The intensity file covers 30 units but the record length is 100; set the intensity "
         "file again."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        LoadAndRunK(Fixture("two_records.txt"), kBidirectional);
        Options();
        // Reset to the record length on each case, so only the last case has intensity values of
        // the wrong length.
        Main().I_val.Redim(Main().alen);
        Check("Circle_Box", true);
        Check("Random_Box", false);
        Check("Shuffle_Box", false);
        // The common setup, circular shift with both records, valid texts and matching intensity,
        // comes first, so each case changes only the one thing that makes it a refusal.
        c.setUp();
        ExpectRefused(c.message);
    }

    SCOPED_TRACE("shuffle of a record with more events than positions");
    // The crowded file is loaded as integer data, since the shuffle scenario is only offered for
    // integer data.
    LoadAndRunK(crowded, kBidirectional, true);
    Options();
    Check("Circle_Box", false);
    Check("Shuffle_Box", true);
    ExpectRefused("Too many events for shuffle option");
    // Put back to circular shift so later tests do not start with the shuffle box checked.
    Check("Shuffle_Box", false);
    Check("Circle_Box", true);
}

TEST_F(SimulationRefusals, WithoutTheKTableOfTheLoadedRecords) {
    // A univariate K table leaves the button enabled, but the bidirectional simulations still
    // refuse to run on it.
    LoadAndRunK(Fixture("two_records.txt"), kUnivariate);
    Options();
    EXPECT_TRUE(Named<PushButton>("EnvK12").Enabled());
    ExpectRefused("Run the K function first.");

    LoadAndRunK(Fixture("two_records.txt"), kBidirectional);
    // Reloading the same file after a K run also discards that K table, though the button stays
    // enabled.
    Open(Fixture("two_records.txt"));
    EXPECT_TRUE(Named<PushButton>("EnvK12").Enabled()) << "the load leaves it enabled";
    ExpectRefused("Run the K function first.");
}

TEST(ProgressWindow, IsAFixedModalWindowWithAnEmptyBarUnderItsStatusText) {
    auto& window = framework::NewWindow<ui::Progress>();
    EXPECT_EQ(window.Title(), "Calculating...");
    EXPECT_EQ(window.Width(), 408);
    EXPECT_EQ(window.Height(), 64);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window.Widget().minimumSize(), window.Widget().maximumSize());
    EXPECT_EQ(window.Widget().windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window.MenuBar(), nullptr);
    ASSERT_EQ(window.ControlCount(), 2);
    auto& bar = barOf(window);
    // The bar must be the first control, at index 0.
    EXPECT_EQ(&window.Control(0), &bar);
    EXPECT_EQ(QRect(bar.Left(), bar.Top(), bar.Width(), bar.Height()), QRect(20, 32, 368, 12));
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(bar.Maximum(), 100);
    auto& status = window.ControlByName<framework::StaticText>("StaticText1");
    EXPECT_EQ(QRect(status.Left(), status.Top(), status.Width(), status.Height()),
              QRect(20, 7, 143, 20));
    EXPECT_EQ(status.Text(), "Running simulations");
    EXPECT_EQ(status.TextSize(), 12.0f);
    // Created outside any run, so the close request is accepted at once, unlike during a phase.
    window.Widget().close();
    EXPECT_TRUE(window.IsClosed()) << "outside a phase the close box closes it";
    // Lets the close finish before the next test starts.
    HandlePendingEvents();
}

TEST(ProgressWindow, ClassRecordListsItsHooksAndItsTwoControls) {
    const framework::ClassRecord& record = ui::Progress::Lookup();
    EXPECT_EQ(record.Parent(), &framework::WindowClass());
    EXPECT_EQ(record.Scope(), "Public");
    const auto& table = record.MethodTable();
    // Only the last three entries are checked, so the table may also hold inherited entries before
    // them.
    ASSERT_GE(table.size(), 3u);
    EXPECT_EQ(table[table.size() - 3].name, "Progress.Layout");
    EXPECT_EQ(table[table.size() - 2].name, "Progress.CreateControls");
    EXPECT_EQ(table[table.size() - 1].name, "Progress._CreateControls0");
    std::vector<std::string> members;
    for (const framework::MemberRecord& member : record.Members())
        members.push_back(member.name + " " + member.signature +
                          (member.Hidden() ? " hidden" : ""));
    EXPECT_EQ(members, (std::vector<std::string>{
                           "Layout %%", "CreateControls %%", "_CreateControls0 %% hidden",
                           "ProgressBar1 %o<ProgressBar>%s", "StaticText1 %o<StaticText>%s"}));
    std::vector<std::string> events;
    for (const framework::EventBinding& binding : record.Events())
        events.push_back(binding.event + " " + binding.method);
    EXPECT_EQ(events, (std::vector<std::string>{"Layout Progress.Layout",
                                                "CreateControls Progress.CreateControls"}));
}

} // namespace
} // namespace tolvex_test
