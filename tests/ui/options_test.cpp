// The randomization options through real clicks: one method box at most, "Use intensity
// weights" only with "Random", "Set file" only with weights and loaded data; and the intensity
// file read through "Set file".

#include "analysis/intensity.h"
#include "framework/button_controls.h"
#include "framework/listbox.h"
#include "framework/text_controls.h"
#include "support.h"

namespace tolvex_test {
namespace {

using Texts = std::vector<std::string>;

class RandomizationOptions : public MainWindowTest {
  protected:
    framework::CheckBox& Box(const char* name) { return Named<framework::CheckBox>(name); }
    bool Enabled(const char* name) { return Named<framework::RectControl>(name).Enabled(); }
    void ClickOn(const char* name) {
        Click(Named<framework::RectControl>(name));
        HandlePendingEvents();
    }
    // The checked method boxes, in their order.
    Texts CheckedMethods() {
        Texts checked;
        for (const char* name : {"Circle_Box", "Random_Box", "Shuffle_Box"})
            if (Box(name).Value())
                checked.push_back(name);
        return checked;
    }
    std::string IntensityLabel() { return Named<framework::StaticText>("Intensity_text").Text(); }
};

TEST_F(RandomizationOptions, ClickingAMethodUnchecksTheOthers) {
    const struct {
        Texts clicks;
        Texts checked;
        bool weightsUsable;
    } cases[] = {
        {{}, {"Circle_Box"}, false},
        {{"Random_Box"}, {"Random_Box"}, true},
        {{"Shuffle_Box"}, {"Shuffle_Box"}, false},
        {{"Circle_Box"}, {}, false}, // the checked box: no method is left
        {{"Random_Box", "Random_Box"}, {}, false},
        {{"Circle_Box", "Circle_Box", "Circle_Box"}, {}, false},
        {{"Random_Box", "Circle_Box"}, {"Circle_Box"}, false},
        {{"Circle_Box", "Shuffle_Box", "Random_Box"}, {"Random_Box"}, true},
        {{"Random_Box", "Shuffle_Box"}, {"Shuffle_Box"}, false},
    };
    for (const auto& c : cases) {
        std::string trace = "clicks:";
        for (const auto& click : c.clicks)
            trace += " " + click;
        SCOPED_TRACE(trace);
        Box("Circle_Box").SetValue(true);
        Box("Random_Box").SetValue(false);
        Box("Shuffle_Box").SetValue(false);
        Named<framework::RectControl>("IntensityBox").SetEnabled(false);
        for (const auto& click : c.clicks)
            ClickOn(click.c_str());
        EXPECT_EQ(CheckedMethods(), c.checked);
        EXPECT_EQ(Enabled("IntensityBox"), c.weightsUsable);
        EXPECT_FALSE(Enabled("Intensity_button")) << "no data loaded";
    }
}

TEST_F(RandomizationOptions, WeightsBeforeAnyDataLeaveSetFileDisabled) {
    ClickOn("Random_Box");
    ClickOn("IntensityBox");
    EXPECT_TRUE(Box("IntensityBox").Value());
    EXPECT_FALSE(Enabled("Intensity_button"));
    EXPECT_EQ(IntensityLabel(), "No file set");
}

// Unchecking "Random" disables both intensity controls but keeps "Use intensity weights"
// checked; checking it again enables the box alone, and "Set file" comes back only when the
// weights are checked anew.
TEST_F(RandomizationOptions, LeavingRandomPlacementDisablesTheIntensityControls) {
    Open(Fixture("three_units.txt"));
    ClickOn("Random_Box");
    ClickOn("IntensityBox");
    ASSERT_TRUE(Enabled("Intensity_button"));

    ClickOn("Random_Box");
    EXPECT_FALSE(Enabled("IntensityBox"));
    EXPECT_FALSE(Enabled("Intensity_button"));
    EXPECT_TRUE(Box("IntensityBox").Value());

    ClickOn("Random_Box");
    EXPECT_TRUE(Enabled("IntensityBox"));
    EXPECT_FALSE(Enabled("Intensity_button"));

    ClickOn("IntensityBox");
    EXPECT_FALSE(Box("IntensityBox").Value());
    EXPECT_FALSE(Enabled("Intensity_button"));
    ClickOn("IntensityBox");
    EXPECT_TRUE(Enabled("Intensity_button"));
}

TEST_F(RandomizationOptions, DataAreIntegersTogglesAndChangesNothingElse) {
    ClickOn("IntegerBox");
    EXPECT_TRUE(Box("IntegerBox").Value());
    EXPECT_EQ(CheckedMethods(), Texts{"Circle_Box"});
    EXPECT_FALSE(Enabled("IntensityBox"));
    ClickOn("IntegerBox");
    EXPECT_FALSE(Box("IntegerBox").Value());
}

class IntensityFile : public RandomizationOptions {
  protected:
    // Loads the three-unit data, makes "Set file" usable by clicks, and keeps a results row to
    // see that reading an intensity file leaves it.
    void SetUp() override {
        RandomizationOptions::SetUp();
        Open(Fixture("three_units.txt"));
        ClickOn("Random_Box");
        ClickOn("IntensityBox");
        ASSERT_TRUE(Enabled("Intensity_button"));
        Named<framework::Listbox>("OutBox").AddRow("kept");
    }

    // Chooses the file (an empty path cancels) in the dialog of "Set file".
    void SetFile(const std::string& path) {
        if (path.empty())
            Dialogs().QueueCancel();
        else
            Dialogs().QueueChoice(runtime::FolderItem(path));
        ClickOn("Intensity_button");
        EXPECT_EQ(Dialogs().PendingAnswers(), 0U);
    }

    std::vector<double> Intensities() {
        std::vector<double> values;
        for (std::int32_t unit = 0; unit <= Main().I_val.Ubound(); ++unit)
            values.push_back(Main().I_val(unit));
        return values;
    }
    std::string LastLogRow() {
        auto& log = Named<framework::Listbox>("ListBox1");
        return log.Cell(log.ListCount() - 1, 0);
    }
    void ExpectResultsKept() {
        auto& table = Named<framework::Listbox>("OutBox");
        ASSERT_EQ(table.ListCount(), 1);
        EXPECT_EQ(table.Cell(0, 0), "kept");
    }
};

TEST_F(IntensityFile, LoadsRunningSumsAndNamesTheFile) {
    const std::string path = Fixture("intensity_three_units.txt");
    SetFile(path);
    EXPECT_EQ(Dialogs().DialogTitles().back(), "Select a tab delimited text file");
    EXPECT_EQ(LastLogRow(), runtime::FolderItem(path).AbsolutePath());
    EXPECT_EQ(Intensities(), (std::vector<double>{0, 0.25, 0.75, 1.0}));
    EXPECT_EQ(Main().I_n, 4);
    EXPECT_EQ(IntensityLabel(), "intensity_three_units.txt");
    EXPECT_TRUE(NewMessages().empty());
    ExpectResultsKept();
}

// A short file is used after the user is told; the units it did not reach weigh nothing, even
// after a longer file gave them weights.
TEST_F(IntensityFile, ShortFileIsUsedWithZeroForTheMissingUnits) {
    SetFile(Fixture("intensity_three_units.txt"));
    SetFile(Fixture("intensity_two_units.txt"));
    EXPECT_EQ(NewMessages(), Texts{"'Intensity' file does not cover length of record"});
    EXPECT_EQ(Intensities(), (std::vector<double>{0, 0.25, 0.75, 0.75}));
    EXPECT_EQ(IntensityLabel(), "intensity_two_units.txt");
    ExpectResultsKept();
}

TEST_F(IntensityFile, RefusedFileKeepsTheIntensityInForce) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"intensity_not_a_number.txt", "Line 3: the intensity \"abc\" is not a number."},
        {"intensity_negative.txt", "Line 4: an intensity must not be negative."},
        {"intensity_all_zero.txt", "The intensity file gives no unit a positive intensity."},
        {"no_such_intensity.txt", "Could not read the file \"no_such_intensity.txt\"."},
    };
    SetFile(Fixture("intensity_three_units.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::size_t messagesBefore = NewMessages().size();
        const std::string path = Fixture(c.file);
        SetFile(path);
        const Texts messages = NewMessages();
        EXPECT_EQ(Texts(messages.begin() + std::ptrdiff_t(messagesBefore), messages.end()),
                  Texts{c.message});
        EXPECT_EQ(LastLogRow(), runtime::FolderItem(path).AbsolutePath());
        EXPECT_EQ(Intensities(), (std::vector<double>{0, 0.25, 0.75, 1.0}));
        EXPECT_EQ(Main().I_n, 4);
        EXPECT_EQ(IntensityLabel(), "intensity_three_units.txt");
        ExpectResultsKept();
    }
}

TEST_F(IntensityFile, CancelLogsItAndChangesNothingElse) {
    SetFile(Fixture("intensity_three_units.txt"));
    SetFile("");
    EXPECT_EQ(LastLogRow(), "No 'Intensity' file opened");
    EXPECT_EQ(Intensities(), (std::vector<double>{0, 0.25, 0.75, 1.0}));
    EXPECT_EQ(IntensityLabel(), "intensity_three_units.txt");
    EXPECT_TRUE(NewMessages().empty());
    ExpectResultsKept();
}

// Turning the weights off names no file any more; the values stay in memory unused.
TEST_F(IntensityFile, UncheckingTheWeightsForgetsTheFileName) {
    SetFile(Fixture("intensity_three_units.txt"));
    ClickOn("IntensityBox");
    EXPECT_EQ(IntensityLabel(), "No file set");
    EXPECT_FALSE(Enabled("Intensity_button"));
    EXPECT_EQ(Intensities(), (std::vector<double>{0, 0.25, 0.75, 1.0}));
}

} // namespace
} // namespace tolvex_test
