// Every load and run of the main window, and Copy, with the program's allocations failing one at
// a time: the first, then the second, and so on, until the operation gets through. After every
// failure the user is told "Not enough memory to ..." and nothing else has changed: not the
// analysis state, not the table, the labels or the buttons, not the clipboard; the log holds at
// most the path of the file that was chosen.

#include "failing_allocation.h"
#include "framework/button_controls.h"
#include "framework/clipboard.h"
#include "framework/event_loop.h"
#include "framework/menu_dispatch.h"
#include "framework/text_controls.h"
#include "reference/state_snapshot.h"
#include "runtime/background.h"
#include "runtime/random.h"
#include "support.h"
#include "ui/progress.h"

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace tolvex_test {
namespace {

using framework::CheckBox;
using framework::EditField;
using framework::Listbox;
using framework::RectControl;

const std::string kExamples = TOLVEX_SOURCE_DIR "/examples/";

// What the user sees of every control but the log: whether it is enabled, and its value or text.
std::vector<std::string> controlsOf(const framework::Window& window) {
    std::vector<std::string> seen;
    for (std::int32_t i = 0; i < window.ControlCount(); ++i) {
        const RectControl& control = window.Control(i);
        std::string text = control.Name() + (control.Enabled() ? " enabled" : " disabled");
        if (const auto* box = dynamic_cast<const CheckBox*>(&control))
            text += box->Value() ? " checked" : "";
        else if (const auto* label = dynamic_cast<const framework::StaticText*>(&control))
            text += " " + label->Text();
        else if (const auto* field = dynamic_cast<const EditField*>(&control))
            text += " " + field->Text();
        seen.push_back(text);
    }
    return seen;
}

struct Seen {
    reference::StateSnapshot state;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> controls;
    std::string clipboard;
    bool progressOpen;

    bool operator==(const Seen&) const = default;
};

// How an operation met the failures of its allocations.
struct Tally {
    std::int64_t failures = 0;    // failed, said so and changed nothing
    std::int64_t doneWithout = 0; // did the whole work without the allocation, saying nothing
};

// One operation, from the state its set-up leaves; what the user does before each try (queue a
// dialog's answer, say) is not the operation.
struct Operation {
    const char* what;
    std::function<void()> setUp;
    std::function<void()> beforeEachTry;
    std::function<void()> act;
    const char* message;
    bool logsPath; // a failed load still logs the chosen file's path
};

class AllocationFailures : public MainWindowTest {
  protected:
    void TearDown() override {
        Named<CheckBox>("IntegerBox").SetValue(false);
        MainWindowTest::TearDown();
    }

    Listbox& Table() { return Named<Listbox>("OutBox"); }
    std::vector<std::string> LogRows() { return ColumnTexts(Named<Listbox>("ListBox1"), 0); }

    Seen See() {
        return {reference::StateSnapshot(Main()),
                HeadingTexts(Table()),
                RowTexts(Table()),
                controlsOf(Main()),
                framework::Clipboard().Text(),
                framework::_GetImplicitWindow(ui::Progress::kClassName) != nullptr};
    }

    void Click(const char* name) { tolvex_test::Click(Named<RectControl>(name)); }
    void Choose(const std::string& file) {
        Dialogs().QueueChoice(runtime::FolderItem(kExamples + file));
    }

    // The fire example as integer data, with its K table at the step given.
    void LoadFireYears(const char* step = "1") {
        Named<CheckBox>("IntegerBox").SetValue(true);
        Open(kExamples + "fire_years.txt");
        Named<EditField>("stepsize").SetText(step);
        Click("K12");
        HandlePendingEvents();
    }

    // Fails the first allocation of the operation, then the second, and so on, until one gets
    // through. Each try draws other random numbers, so that what a failed simulation run may have
    // left differs from what the runs before it left. A failure the operation can do without
    // (a thread that does not start leaves its share to the others) shows nothing, and then the
    // whole work is done: the tries go on from the set-up state again.
    void FailEachAllocation(const Operation& operation, Tally& tally) {
        operation.setUp();
        framework::Clipboard().SetText("what the user copied last");
        HandlePendingEvents();
        for (std::int64_t n = 1;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            runtime::SeedRnd(std::uint64_t(n));
            operation.beforeEachTry();
            const Seen before = See();
            const std::vector<std::string> logBefore = LogRows();
            const std::size_t messages = NewMessages().size();
            runtime::SetBackgroundTaskHook({}); // no painting: it is not the operation's
            bool failed = false;
            {
                const failing_allocation::Failing failing(n);
                operation.act();
                failed = failing_allocation::Failed();
            }
            HandlePendingEvents();
            const std::vector<std::string> all = NewMessages();
            const std::vector<std::string> shown(all.begin() + std::ptrdiff_t(messages), all.end());
            const Seen after = See();
            if (!failed || shown.empty()) {
                for (const std::string& message : shown)
                    EXPECT_EQ(message.rfind("Not enough memory", 0), std::string::npos) << message;
                EXPECT_FALSE(after == before) << "the operation did nothing";
                if (!failed)
                    break;
                ++tally.doneWithout;
                operation.setUp();
                HandlePendingEvents();
                continue;
            }
            ++tally.failures;
            // Before the handler takes over, the dispatch of the click or the menu item that
            // starts it may fail too: the framework says so in its own sentence.
            ASSERT_EQ(shown.size(), 1u);
            ASSERT_TRUE(shown[0] == operation.message || shown[0] == framework::kOutOfMemoryReport)
                << shown[0];
            EXPECT_TRUE(after.state == before.state) << "the analysis state changed";
            EXPECT_EQ(after.headings, before.headings);
            EXPECT_EQ(after.rows, before.rows);
            EXPECT_EQ(after.controls, before.controls);
            EXPECT_EQ(after.clipboard, before.clipboard);
            EXPECT_EQ(after.progressOpen, before.progressOpen);
            ASSERT_TRUE(after == before);
            std::vector<std::string> log = LogRows();
            if (operation.logsPath && log.size() == logBefore.size() + 1)
                log.pop_back();
            ASSERT_EQ(log, logBefore);
        }
        std::cout << operation.what << ": " << tally.failures + tally.doneWithout
                  << " allocations failed in turn; " << tally.doneWithout << " done without"
                  << std::endl;
    }
};

// A window closed in a handler is released once no handler runs. Should memory run out as the
// last handler ends, just when that release is to be arranged, the window waits for the end of a
// later handler instead of ending the program.
TEST_F(AllocationFailures, AClosedWindowOutlivesAFailedReleaseUntilALaterHandler) {
    for (const bool failNow : {true, false}) {
        {
            const framework::detail::EventScope handler;
            { const ui::ProgressPhase phase(nullptr); }
            failing_allocation::FailNth(failNow ? 1 : 0);
        }
        EXPECT_EQ(failing_allocation::Failed(), failNow);
        failing_allocation::FailNth(0);
        HandlePendingEvents();
        { const framework::detail::EventScope later; }
        HandlePendingEvents();
        EXPECT_EQ(framework::detail::ClosedWindowCount(), 0u) << (failNow ? "after a failure" : "");
    }
}

TEST_F(AllocationFailures, LeaveEverythingAsItWas) {
    const auto nothing = [] {};
    // Found before the operation: finding a control by a long name allocates. The button acts
    // at once, with no turn of the event loop, which would take on other work as well.
    const auto press = [this](const char* name) {
        return [&button = Named<RectControl>(name)] { ClickThrough(button); };
    };
    const auto runSimulations = [&] {
        Named<CheckBox>("Record1Box").SetValue(true);
        Named<EditField>("nsimbox").SetText("4");
    };
    const Operation operations[] = {
        {"load",
         [&] {
             Open(kExamples + "spike_times.txt");
             Named<EditField>("stepsize").SetText("0.5");
             Click("K12");
             Named<CheckBox>("IntegerBox").SetValue(true);
         },
         [&] { Choose("fire_years.txt"); }, [&] { framework::ChooseMenuItem("FileOpen"); },
         "Not enough memory to load the data file.", true},
        {"intensity file",
         [&] {
             LoadFireYears();
             Click("Random_Box");
             Click("IntensityBox");
         },
         [&] { Choose("fire_weather.txt"); }, press("Intensity_button"),
         "Not enough memory to read the intensity file.", true},
        {"K function", [&] { LoadFireYears("2"); },
         [&] { Named<EditField>("stepsize").SetText("1"); }, press("K12"),
         "Not enough memory to compute the K function.", false},
        {"smoother", [&] { LoadFireYears(); }, nothing, press("smoother"),
         "Not enough memory to compute the smoothed frequencies.", false},
        {"simulations",
         [&] {
             LoadFireYears();
             runSimulations();
         },
         nothing, press("EnvK12"), "Not enough memory to run the simulations.", false},
        {"copy",
         [&] {
             LoadFireYears();
             runSimulations();
             Click("EnvK12");
         },
         nothing, [&] { framework::ChooseMenuItem("EditCopy"); },
         "Not enough memory to copy the results table.", false},
    };
    Tally all;
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.what);
        Tally tally;
        FailEachAllocation(operation, tally);
        EXPECT_GT(tally.failures, 0) << "the operation allocates nothing the program counts";
        all.failures += tally.failures;
        all.doneWithout += tally.doneWithout;
        if (HasFatalFailure())
            return;
    }
    std::cout << all.failures + all.doneWithout << " failure points in all" << std::endl;
    int argc = 0;
    framework::RuntimeInit(argc, nullptr, {"Tolvex", TOLVEX_VERSION}); // Qt's painting again
}

} // namespace
} // namespace tolvex_test
