// The log as a user reads it: whatever it held before, its newest row is in view after each load,
// cancel, refusal or intensity file; and the results table, replaced by a run, stays where it
// was scrolled.

#include "framework/button_controls.h"
#include "framework/listbox.h"
#include "framework/text_controls.h"
#include "support.h"

#include <QScrollBar>
#include <QTableView>
#include <functional>

namespace tolvex_test {
namespace {

class LogAndTable : public MainWindowTest {
  protected:
    framework::Listbox& List(const char* name) { return Named<framework::Listbox>(name); }
    void ClickOn(const char* name) {
        Click(Named<framework::RectControl>(name));
        HandlePendingEvents();
    }
    void SetIntensityFile(const std::string& path) {
        Dialogs().QueueChoice(runtime::FolderItem(path));
        ClickOn("Intensity_button");
    }
    // The list's last row lies wholly inside its viewport.
    bool ShowsLastRow(const char* name) {
        const QTableView& view = List(name).View();
        const QModelIndex last = view.model()->index(view.model()->rowCount() - 1, 0);
        return view.viewport()->rect().contains(view.visualRect(last));
    }
};

TEST_F(LogAndTable, TheLogShowsItsNewestRowAfterEveryAppend) {
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"a load of 21 records", [this] { Open(Fixture("twenty_one_records.txt")); }},
        {"a cancelled open", [this] { Open(""); }},
        {"a refused file", [this] { Open(Fixture("bad_event.txt")); }},
        {"a load", [this] { Open(Fixture("three_units.txt")); }},
        {"an intensity file",
         [this] {
             ClickOn("Random_Box");
             ClickOn("IntensityBox");
             SetIntensityFile(Fixture("intensity_three_units.txt"));
         }},
    };
    for (const auto& step : steps) {
        const std::int32_t before = List("ListBox1").ListCount();
        step.act();
        ASSERT_GT(List("ListBox1").ListCount(), before) << step.what;
        EXPECT_TRUE(ShowsLastRow("ListBox1")) << step.what;
        EXPECT_GT(List("ListBox1").View().verticalScrollBar()->value(), 0)
            << step.what << ": the log is longer than its view";
    }
}

TEST_F(LogAndTable, AReplacedResultsTableStaysWhereItWasScrolled) {
    Open(std::string(TOLVEX_SOURCE_DIR) + "/examples/spike_times.txt");
    Named<framework::EditField>("stepsize").SetText("0.001");
    QScrollBar& bar = *List("OutBox").View().verticalScrollBar();
    for (const int scrolled : {0, 500}) {
        bar.setValue(scrolled);
        ClickOn("K12");
        ASSERT_GT(bar.maximum(), 500);
        EXPECT_EQ(bar.value(), scrolled);
    }
}

} // namespace
} // namespace tolvex_test
