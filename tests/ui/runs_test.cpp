// What holds for every load and run of the main window: none starts while another is at work,
// running out of memory on the way changes nothing but says so, and no settings are kept.

#include "framework/button_controls.h"
#include "framework/clipboard.h"
#include "framework/event_loop.h"
#include "framework/menu_dispatch.h"
#include "framework/text_controls.h"
#include "runtime/background.h"
#include "support.h"
#include "ui/progress.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <new>
#include <thread>

namespace tolvex_test {
namespace {

using framework::CheckBox;
using framework::EditField;
using framework::Listbox;
using framework::PushButton;
using framework::StaticText;

const std::string kExamples = TOLVEX_SOURCE_DIR "/examples/";

class Runs : public MainWindowTest {
  protected:
    // The fire example as integer data with its K table at step 1, both records boxes checked.
    void SetUp() override {
        MainWindowTest::SetUp();
        Named<CheckBox>("IntegerBox").SetValue(true);
        Open(kExamples + "fire_years.txt");
        Named<EditField>("stepsize").SetText("1");
        Click(Named<PushButton>("K12"));
        Named<CheckBox>("Record1Box").SetValue(true);
        Named<CheckBox>("Record2Box").SetValue(true);
        ASSERT_EQ(Table().ListCount(), 151);
    }
    void TearDown() override {
        Named<CheckBox>("IntegerBox").SetValue(false);
        MainWindowTest::TearDown();
    }

    Listbox& Table() { return Named<Listbox>("OutBox"); }
    std::vector<std::string> LogRows() { return ColumnTexts(Named<Listbox>("ListBox1"), 0); }

    // What a handler that fails or does nothing must leave as it was.
    struct Seen {
        std::vector<std::string> headings;
        std::vector<std::vector<std::string>> rows;
        std::string file, intensity, clipboard;
        bool kFunction, simulations;
        std::int32_t classes, records, simulated;

        bool operator==(const Seen&) const = default;
    };
    Seen See() {
        return {HeadingTexts(Table()),
                RowTexts(Table()),
                Named<StaticText>("filename_text").Text(),
                Named<StaticText>("Intensity_text").Text(),
                framework::Clipboard().Text(),
                Named<PushButton>("K12").Enabled(),
                Named<PushButton>("EnvK12").Enabled(),
                Main().nh,
                Main().Gn,
                Main().nsim};
    }
};

// A run lets Qt paint and run its timers meanwhile. Whatever a timer then delivers (the open
// dialog, the buttons of every other load or run) waits its turn by doing nothing, so the run
// ends as if alone.
TEST_F(Runs, NoHandlerThatChangesTheDataStartsWhileARunIsAtWork) {
    Named<EditField>("nsimbox").SetText("2000");
    const std::vector<std::string> logBefore = LogRows();
    Dialogs().QueueChoice(runtime::FolderItem(kExamples + "spike_times.txt"));
    bool deliveredDuringTheRun = false;
    QTimer::singleShot(0, [&] {
        deliveredDuringTheRun = framework::_GetImplicitWindow(ui::Progress::kClassName) != nullptr;
        framework::ChooseMenuItem("FileOpen");
        // The modal progress window keeps the mouse from the main window; a click that gets
        // through all the same, as a shortcut would, must do nothing either.
        for (const char* button : {"K12", "EnvK12", "smoother"}) {
            Named<PushButton>(button).Widget().setEnabled(true);
            Click(Named<PushButton>(button));
            ClickThrough(Named<PushButton>(button));
        }
    });
    // The run's first chance to paint comes at once when the last one lies this far back.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    Click(Named<PushButton>("EnvK12"));
    HandlePendingEvents();

    EXPECT_TRUE(deliveredDuringTheRun);
    EXPECT_TRUE(NewMessages().empty());
    EXPECT_EQ(LogRows(), logBefore);
    EXPECT_EQ(Dialogs().PendingAnswers(), 1u) << "no open dialog was shown";
    EXPECT_EQ(HeadingTexts(Table()).at(3), "Lower Env");
    EXPECT_FALSE(Table().Cell(150, 4).empty()) << "the run wrote its envelope";
    EXPECT_EQ(Main().nsim, 2000);
    framework::ChooseMenuItem("FileOpen"); // takes the answer out of the queue
}

// Makes the nth round of the work that follows fail as an allocation deep inside it would.
class FailingRound {
  public:
    explicit FailingRound(int n) {
        runtime::SetBackgroundTaskHook([this, n] {
            if (++rounds_ == n)
                throw std::bad_alloc();
        });
    }
    ~FailingRound() {
        int argc = 0;
        framework::RuntimeInit(argc, nullptr, {"Tolvex", TOLVEX_VERSION}); // Qt's painting again
    }
    FailingRound(const FailingRound&) = delete;
    FailingRound& operator=(const FailingRound&) = delete;

  private:
    int rounds_ = 0;
};

// Each load and run builds what it makes apart from the state and the table: running out of
// memory on the way says so in one sentence and leaves them as they were.
TEST_F(Runs, RunningOutOfMemoryChangesNothingButSaysSo) {
    const auto click = [this](const char* name) { Click(Named<framework::RectControl>(name)); };
    const auto choose = [](const std::string& file) {
        Dialogs().QueueChoice(runtime::FolderItem(kExamples + file));
    };
    const struct {
        const char* what;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"K function",
         [&] {
             Named<EditField>("stepsize").SetText("2");
             click("K12");
         },
         "Not enough memory to compute the K function."},
        {"simulations", [&] { click("EnvK12"); }, "Not enough memory to run the simulations."},
        {"smoother", [&] { click("smoother"); },
         "Not enough memory to compute the smoothed frequencies."},
        {"data file",
         [&] {
             choose("spike_times.txt");
             framework::ChooseMenuItem("FileOpen");
         },
         "Not enough memory to load the data file."},
        {"copy", [&] { framework::ChooseMenuItem("EditCopy"); },
         "Not enough memory to copy the results table."},
        {"intensity file",
         [&] {
             click("Random_Box");
             click("IntensityBox");
             choose("fire_weather.txt");
             click("Intensity_button");
         },
         "Not enough memory to read the intensity file."},
    };
    framework::Clipboard().SetText("what the user copied last");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Seen before = See();
        const std::size_t messages = NewMessages().size();
        {
            const FailingRound failing(3);
            c.action();
        }
        HandlePendingEvents();
        EXPECT_TRUE(See() == before);
        ASSERT_EQ(NewMessages().size(), messages + 1);
        EXPECT_EQ(NewMessages().back(), c.message);
        EXPECT_EQ(framework::_GetImplicitWindow(ui::Progress::kClassName), nullptr);
    }
    click("Circle_Box");
}

// Qt's file dialog would keep its folder as the user's settings; Tolvex keeps none.
TEST(Settings, NoneAreKeptNotEvenTheFileDialogs) {
    { QFileDialog dialog(nullptr, "Select a tab delimited text file"); }
    QSettings settings(QSettings::UserScope, "QtProject");
    settings.setValue("probe", 1);
    settings.sync();
    EXPECT_TRUE(settings.fileName().startsWith("/dev/null/")) << settings.fileName().toStdString();
    EXPECT_EQ(settings.status(), QSettings::AccessError);
    EXPECT_FALSE(QFileInfo::exists(settings.fileName()));
}

} // namespace
} // namespace tolvex_test
