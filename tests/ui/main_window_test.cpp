// The main window as it first appears: its size, its controls at their rectangles with their
// captions, initial values and enabled states, and its shared instance.

#include "app/application.h"
#include "framework/button_controls.h"
#include "framework/event_loop.h"
#include "framework/listbox.h"
#include "framework/menu_dispatch.h"
#include "framework/picture_controls.h"
#include "framework/text_controls.h"
#include "support.h"
#include "ui/window1_design.h"

#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <set>

namespace tolvex_test {
namespace {

using framework::CheckBox;
using framework::EditField;
using framework::Listbox;
using framework::PushButton;
using framework::StaticText;

class NewMainWindow : public MainWindowTest {};

// The size asserted here leaves out the menu bar. The equal minimum and maximum sizes of the
// QMainWindow are what stop the user from resizing it.
TEST_F(NewMainWindow, IsTitledTolvexAndFixedAt787By470UnderItsMenuBar) {
    EXPECT_EQ(Main().Title(), "Tolvex");
    EXPECT_EQ(Main().Width(), 787);
    EXPECT_EQ(Main().Height(), 470);
    const QMainWindow& frame = Main().Widget();
    EXPECT_EQ(frame.minimumSize(), frame.maximumSize()) << "the user cannot resize it";
    ASSERT_NE(frame.menuWidget(), nullptr);
    EXPECT_TRUE(frame.menuWidget()->isVisible());
}

// The window system shows the program's icon for its windows, the about box's icn.pct.
TEST_F(NewMainWindow, ShowsTheProgramsIcon) {
    app::SetProgramIcon();
    const auto icon = framework::OpenAsPicture(
        runtime::FolderItem(std::string(TOLVEX_SOURCE_DIR) + "/resources/icn.pct"));
    ASSERT_NE(icon, nullptr);
    // The window icon is rendered as a 64-pixel pixmap and compared with a picture read straight
    // from the resource file. Both images are converted to ARGB32 first, so only the pixels are
    // compared.
    const QImage shown = Main().Widget().windowIcon().pixmap(64).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              icon->Image().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(NewMainWindow, RendersAtItsSizeWithTheMenuBarAbove) {
    QMainWindow& frame = Main().Widget();
    // grab() renders the whole frame, menu bar included. The image is therefore 470 plus the
    // menu's height tall, while Height() still reports 470. For example, a 24-pixel menu bar gives
    // a 494-pixel image.
    const QImage picture = frame.grab().toImage();
    const int menuHeight = frame.menuWidget()->height();
    EXPECT_GT(menuHeight, 0);
    EXPECT_EQ(picture.width(), 787);
    EXPECT_EQ(picture.height(), 470 + menuHeight);
    // Something is drawn: the results table's frame differs from the window's background.
    const QColor background = picture.pixelColor(460, menuHeight + 200);
    const QColor tableInside = picture.pixelColor(600, menuHeight + 200);
    EXPECT_NE(background, tableInside);
}

// Control i of the window must match entry i of the design list, so this test also fixes the
// creation order. SCOPED_TRACE tags each failed field with the control's name.
TEST_F(NewMainWindow, HasTheThirtyThreeControlsInCreationOrderAtTheirRectangles) {
    const auto& designs = ui::Window1Controls();
    ASSERT_EQ(Main().ControlCount(), 33);
    for (std::int32_t i = 0; i < 33; ++i) {
        const framework::RectControl& control = Main().Control(i);
        const ui::ControlDesign& design = designs[static_cast<std::size_t>(i)];
        SCOPED_TRACE(design.name);
        EXPECT_EQ(control.Name(), design.name);
        EXPECT_EQ(control.Left(), design.left);
        EXPECT_EQ(control.Top(), design.top);
        EXPECT_EQ(control.Width(), design.width);
        EXPECT_EQ(control.Height(), design.height);
        // InitialParent must equal the design's group, so a control moved to another group box
        // fails here even if its rectangle is unchanged.
        EXPECT_EQ(control.InitialParent(), design.group);
        EXPECT_TRUE(control.Visible());
    }
    // The first and last names are checked explicitly so that reordering the design list together
    // with the window still fails.
    EXPECT_EQ(Main().Control(0).Name(), "GroupBox5");
    EXPECT_EQ(Main().Control(32).Name(), "StaticText3");
}

TEST_F(NewMainWindow, DisablesOnlyTheFourActionButtonsAndTheIntensityOption) {
    // Every control outside this set must be enabled, so a new control has to be added here if it
    // starts disabled.
    const std::set<std::string> disabled = {"K12", "EnvK12", "smoother", "Intensity_button",
                                            "IntensityBox"};
    for (std::int32_t i = 0; i < Main().ControlCount(); ++i) {
        const auto& control = Main().Control(i);
        EXPECT_EQ(control.Enabled(), !disabled.contains(control.Name())) << control.Name();
    }
}

TEST_F(NewMainWindow, ChecksOnlyCircular) {
    // The boxes are looked up by name, so a renamed box makes Named throw instead of being skipped
    // silently.
    for (const char* name : {"IntegerBox", "Circle_Box", "Random_Box", "Shuffle_Box",
                             "IntensityBox", "Record1Box", "Record2Box"})
        EXPECT_EQ(Named<CheckBox>(name).Value(), std::string(name) == "Circle_Box") << name;
}

TEST_F(NewMainWindow, ShowsTheSecondModelOfFour) {
    const auto& models = Named<framework::PopupMenu>("Form_Popup");
    ASSERT_EQ(models.ListCount(), 4);
    EXPECT_EQ(models.List(0), "Univariate (not working)");
    EXPECT_EQ(models.List(3), "Bivariate-Backward selection");
    // ListIndex is zero-based: index 1 is the second of the four entries, and Text() reports its
    // caption.
    EXPECT_EQ(models.ListIndex(), 1);
    EXPECT_EQ(models.Text(), "Bivariate-Bidirectional");
}

TEST_F(NewMainWindow, FillsTheFiveFieldsAndTheTwoLabels) {
    const std::pair<const char*, const char*> fields[] = {{"stepsize", "1"},
                                                          {"cibox", "95"},
                                                          {"nsimbox", "200"},
                                                          {"WinBox", "1000"},
                                                          {"IntBox", "50"}};
    // The field texts are compared as strings, so "1" and "1.0" would count as different.
    for (const auto& [name, text] : fields)
        EXPECT_EQ(Named<EditField>(name).Text(), text) << name;
    EXPECT_EQ(Named<StaticText>("filename_text").Text(), "No file opened");
    EXPECT_EQ(Named<StaticText>("Intensity_text").Text(), "No file set");
}

TEST_F(NewMainWindow, HasAnEmptyFiveColumnTableAndAnEmptyOneColumnLog) {
    const auto& table = Named<Listbox>("OutBox");
    EXPECT_EQ(table.ColumnCount(), 5);
    EXPECT_TRUE(table.HasHeading());
    EXPECT_EQ(table.ListCount(), 0);
    const char* headings[] = {"t", "Khat", "Lhat", "Lower Env", "Upper Env"};
    for (std::int32_t column = 0; column < 5; ++column)
        EXPECT_EQ(table.Heading(column), headings[column]);
    EXPECT_EQ(table.ColumnSortDirection(0), 0);
    const auto& log = Named<Listbox>("ListBox1");
    EXPECT_EQ(log.ColumnCount(), 1);
    EXPECT_FALSE(log.HasHeading());
    EXPECT_EQ(log.ListCount(), 0);
}

TEST_F(NewMainWindow, FindsStaticText1AsTheConfidenceLabel) {
    EXPECT_EQ(Named<StaticText>("StaticText1").Text(), "Confidence envelope:");
    // Named checks both name and type. A name with no control throws, and so does a name whose
    // control is a PushButton but is asked for as a CheckBox.
    EXPECT_THROW(Named<StaticText>("ProgressBar1"), runtime::RuntimeException);
    EXPECT_THROW(Named<CheckBox>("K12"), runtime::RuntimeException) << "K12 is a button";
}

// A caption cut off would hide what a control is for, whatever font the platform has.
TEST_F(NewMainWindow, FitsEveryCaptionIntoItsRectangle) {
    for (std::int32_t i = 0; i < Main().ControlCount(); ++i) {
        const auto& control = Main().Control(i);
        // The metrics come from each control's own widget font, so the check follows whatever font
        // the platform picked.
        const QFontMetrics metrics(control.Widget().font());
        SCOPED_TRACE(control.Name());
        if (const auto* label = dynamic_cast<const StaticText*>(&control)) {
            // Labels are measured in a box of their own width and a tall height, and wrap only
            // when multiline. Overflow then shows up as extra width or extra height.
            const QRect bounds = metrics.boundingRect(QRect(0, 0, control.Width(), 1000),
                                                      label->Multiline() ? Qt::TextWordWrap : 0,
                                                      QString::fromStdString(label->Text()));
            EXPECT_LE(bounds.width(), control.Width());
            EXPECT_LE(bounds.height(), control.Height());
        } else if (const auto* button = dynamic_cast<const PushButton*>(&control)) {
            // A push button's caption must fit on one line with 8 pixels of its width to spare.
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(button->Caption())),
                      control.Width() - 8);
        } else if (const auto* box = dynamic_cast<const CheckBox*>(&control)) {
            // A check box caption may wrap within its width less 20 pixels, so only the wrapped
            // height is checked. Controls of any other type are not measured.
            const QRect bounds =
                metrics.boundingRect(QRect(0, 0, control.Width() - 20, 1000), Qt::TextWordWrap,
                                     QString::fromStdString(box->Caption()));
            EXPECT_LE(bounds.height(), control.Height());
        }
    }
}

TEST_F(NewMainWindow, IsTheSharedInstanceUntilItCloses) {
    ui::Window1& first = Main();
    // While the first window is open, the shared accessor must return that very object and must
    // not build another.
    EXPECT_EQ(&ui::shared::Window1(), &first) << "no second window while one is open";
    // A field and a control are changed before closing, so the test can show that the reopened
    // window starts over.
    first.Gn = 5;
    Named<CheckBox>("Record1Box").SetValue(true);
    first.Close();
    // Pending events are handled so that the close completes before the shared accessor is asked
    // again.
    HandlePendingEvents();
    ui::Window1& second = ui::shared::Window1();
    EXPECT_FALSE(second.IsClosed());
    EXPECT_FALSE(second.ControlByName<CheckBox>("Record1Box").Value()) << "fresh controls";
    EXPECT_EQ(second.Gn, 0) << "fresh analysis state";
    // The second window is closed too, so later tests do not inherit it.
    second.Close();
}

TEST_F(NewMainWindow, ClosingItEndsTheProgram) {
    // Closing the only main window must both end the loop with status 0 and register a quit
    // request.
    EXPECT_EQ(LoopStatusAfter([this] { Main().Close(); }), 0);
    EXPECT_TRUE(framework::QuitRequested());
}

TEST_F(NewMainWindow, QuitEndsTheProgramWithStatusZero) {
    // The Quit item, chosen through menu dispatch, must end the program the same way as closing
    // the window.
    EXPECT_EQ(LoopStatusAfter([] { framework::ChooseMenuItem("FileQuit"); }), 0);
    EXPECT_TRUE(framework::QuitRequested());
}

} // namespace
} // namespace tolvex_test
