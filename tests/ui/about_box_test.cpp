// The about box: one shared box, its design, its texts, "Close", its pictures, hiding a
// control and the context its handlers add to errors.

#include "framework/application.h"
#include "framework/clipboard.h"
#include "framework/menu.h"
#include "framework/menu_dispatch.h"
#include "support.h"
#include "ui/about_box.h"
#include "ui/about_pictures.h"
#include "ui/application_object.h"
#include "ui/error_context.h"
#include "ui/menubar1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <stdexcept>

namespace tolvex_test {
namespace {

using framework::Color;
using framework::RectControl;

// Paths in the source tree that the tests copy from: README.md serves both as a file that is not a
// picture and as the link's target, and the resources folder holds the real icn.pct and logo.png.
const std::filesystem::path kSource = TOLVEX_SOURCE_DIR;
const std::filesystem::path kResources = kSource / "resources";

// Qt takes a window whose transient child is active for active too: this waits for the window
// itself.
bool WaitUntilActive(const framework::Window& window) {
    // qWaitFor keeps handling events until the check holds or its timeout passes, and gives false
    // on a timeout. The check compares Qt's active window with this window's own widget, so an
    // active transient child does not count.
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window.Widget(); });
}

// Gives null when no about box is open. The static_cast relies on the window found under the about
// box's class name being an AquaAboutBox.
ui::AquaAboutBox* OpenBox() {
    return static_cast<ui::AquaAboutBox*>(
        framework::_GetImplicitWindow(ui::AquaAboutBox::kClassName));
}

class AboutBox : public MainWindowTest {
  protected:
    // The observer and the resources override are cleared before the box is closed. Otherwise
    // Close below could run the throwing observer of CloseAddsItsContextToRuntimeExceptionsOnly
    // again. The version restores what ShowsTheShortVersionUnchanged changed. Closing a box left
    // open lets the next test begin with none, which tests such as
    // StaysInFrontOfTheMainWindowWhoseCloseItemClosesIt check first.
    void TearDown() override {
        framework::SetWindowObserver(nullptr);
        framework::OverrideBundleResources(std::nullopt);
        QCoreApplication::setApplicationVersion(TOLVEX_VERSION);
        if (ui::AquaAboutBox* box = OpenBox())
            box->Close();
        MainWindowTest::TearDown();
    }

    // Chooses "About Tolvex" as the user does and gives the box that is open then.
    ui::AquaAboutBox& ChooseAbout() {
        // EXPECT rather than ASSERT: gtest's ASSERT macros only work in functions that return
        // void. A missing box is reported by the expectation, and the throw then ends the test
        // instead of handing back a null reference.
        EXPECT_TRUE(framework::ChooseMenuItem("About"));
        ui::AquaAboutBox* box = OpenBox();
        if (!box)
            throw std::runtime_error("no about box is open");
        return *box;
    }

    // UpdateMenus runs first, so the Close item's state is worked out for the windows open now and
    // not left over from an earlier step.
    static bool CloseEnabled() {
        framework::UpdateMenus();
        return ui::shared::FileClose()->Enabled();
    }
};

// Choosing About while a box is open gives the same object and no second window. That holds even
// when the main window is active and the item reaches it; the box then becomes active again, and
// exactly two windows exist.
TEST_F(AboutBox, IsOneSharedBoxShownAgainByTheAboutItem) {
    ui::AquaAboutBox& box = ChooseAbout();
    EXPECT_EQ(&ui::shared::AquaAboutBox(), &box);
    EXPECT_EQ(framework::FrontmostWindow(), &box);
    EXPECT_EQ(&ChooseAbout(), &box) << "no second box";
    Main().Show();
    ASSERT_EQ(framework::ActiveWindow(), &Main());
    EXPECT_EQ(&ChooseAbout(), &box) << "the item reaches the main window behind the box";
    EXPECT_EQ(framework::ActiveWindow(), &box) << "shown again";
    EXPECT_EQ(framework::WindowsFrontToBack().size(), 2U);
}

// A closed box is only gone once pending events are handled. The next box fills its texts afresh,
// so the "changed" name set on the first is not carried over.
TEST_F(AboutBox, ClosedIsGoneAndTheNextIsNewWithTheSameTexts) {
    ui::AquaAboutBox& first = ChooseAbout();
    first.ControlByName<framework::StaticText>("name").SetText("changed");
    first.Close();
    HandlePendingEvents();
    EXPECT_EQ(OpenBox(), nullptr);
    ui::AquaAboutBox& second = ChooseAbout();
    EXPECT_FALSE(second.IsClosed());
    EXPECT_EQ(second.ControlByName<framework::StaticText>("name").Text(), "Tolvex");
}

// The framework's title is empty, but the title given to the window system is whitespace only, so
// it never falls back to the program's name. The centre is allowed 8 pixels of Manhattan distance
// to absorb the window frame.
TEST_F(AboutBox, IsFixedAt284By340WithoutTitleOrMenuBarCentredOnTheScreen) {
    ui::AquaAboutBox& box = ChooseAbout();
    EXPECT_EQ(box.Width(), 284);
    EXPECT_EQ(box.Height(), 340);
    EXPECT_EQ(box.Title(), "");
    EXPECT_EQ(box.MenuBar(), nullptr);
    const QMainWindow& frame = box.Widget();
    const QString shownTitle = frame.windowHandle()->title();
    EXPECT_TRUE(shownTitle.trimmed().isEmpty());
    EXPECT_FALSE(shownTitle.isEmpty()) << "the window system would show the program's name";
    EXPECT_EQ(frame.minimumSize(), frame.maximumSize()) << "the user cannot resize it";
    EXPECT_EQ(frame.menuWidget(), nullptr);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((frame.frameGeometry().center() - screenCentre).manhattanLength(), 8);
}

// The box's picture: its size, and the icon and badge drawn where they belong.
TEST_F(AboutBox, RendersAtItsSizeWithItsPictures) {
    // The icon control sits at (110, 8) and the logo at (37, 253). The icon's pixel (4, 32) must
    // therefore appear at (114, 40) of the grab, and the badge's pixel (105, 3) at (142, 256).
    ui::AquaAboutBox& box = ChooseAbout();
    const QImage shot = box.Widget().grab().toImage();
    EXPECT_EQ(shot.size(), QSize(284, 340));
    const QImage icon = ui::icn()->Image(), badge = ui::logoPicture()->Image();
    EXPECT_EQ(shot.pixelColor(110 + 4, 8 + 32), icon.pixelColor(4, 32));
    EXPECT_EQ(shot.pixelColor(37 + 105, 253 + 3), badge.pixelColor(105, 3));
}

// One row of the expected design. A textSize of 0 means no size is set, as for the two canvases.
struct ExpectedControl {
    const char* name;
    const char* className;
    QRect rect;
    float textSize; // 0: none set
    std::int32_t tabIndex;
};

TEST_F(AboutBox, HasItsEightControlsInOrderAtTheirRectangles) {
    // The rows are in the box's control order, and the loop compares them by index. Both icon and
    // homePage expect tab index 0.
    const ExpectedControl expected[] = {
        {"icon", "Canvas", {110, 8, 64, 64}, 0, 0},
        {"name", "StaticText", {24, 78, 236, 19}, 14, 1},
        {"version", "StaticText", {24, 101, 236, 12}, 10, 2},
        {"description", "StaticText", {24, 122, 236, 54}, 11, 3},
        {"credits", "EditField", {24, 187, 236, 59}, 10, 4},
        {"logo", "Canvas", {37, 253, 210, 30}, 0, 5},
        {"copyright", "StaticText", {24, 295, 236, 12}, 10, 6},
        {"homePage", "StaticURL", {24, 307, 236, 13}, 10, 0},
    };
    ui::AquaAboutBox& box = ChooseAbout();
    ASSERT_EQ(box.ControlCount(), 8);
    for (std::int32_t i = 0; i < 8; ++i) {
        const ExpectedControl& want = expected[i];
        const RectControl& control = box.Control(i);
        SCOPED_TRACE(want.name);
        EXPECT_EQ(control.Name(), want.name);
        EXPECT_EQ(control.ClassName(), want.className);
        EXPECT_EQ(QRect(control.Left(), control.Top(), control.Width(), control.Height()),
                  want.rect);
        EXPECT_EQ(control.TextSize(), want.textSize);
        EXPECT_EQ(control.TabIndex(), want.tabIndex);
        EXPECT_EQ(control.TextFont(), "System");
        EXPECT_EQ(control.Bold(), control.Name() == "name");
        EXPECT_EQ(control.Underline(), control.Name() == "homePage");
        EXPECT_FALSE(control.Italic());
        EXPECT_TRUE(control.Visible());
        EXPECT_TRUE(control.Enabled());
    }
}

// Every label is checked for alignment 1 and text unit 0. Only name and homePage are single-line,
// and only homePage has a colour other than the default: blue (0, 0, 255). The read-only credits
// field must show black on white whatever the style's palette is. The two canvases take no focus.
TEST_F(AboutBox, CentresEveryTextInItsColour) {
    ui::AquaAboutBox& box = ChooseAbout();
    for (const char* name : {"name", "version", "description", "copyright", "homePage"}) {
        const auto& label = box.ControlByName<framework::StaticText>(name);
        SCOPED_TRACE(name);
        EXPECT_EQ(label.TextAlign(), 1);
        EXPECT_EQ(label.Multiline(),
                  std::string_view(name) != "name" && std::string_view(name) != "homePage");
        EXPECT_EQ(label.TextUnit(), 0);
        const Color colour = std::string_view(name) == "homePage" ? Color{0, 0, 255} : Color{};
        EXPECT_EQ(label.TextColor(), colour);
    }
    const auto& credits = box.ControlByName<framework::EditField>("credits");
    EXPECT_EQ(credits.Alignment(), 1);
    EXPECT_TRUE(credits.Multiline());
    EXPECT_TRUE(credits.ReadOnly());
    const QPalette palette = credits.Widget().palette();
    EXPECT_EQ(palette.color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(palette.color(QPalette::Base), QColor(255, 255, 255));
    for (const char* canvas : {"icon", "logo"})
        EXPECT_EQ(box.ControlByName<framework::Canvas>(canvas).Widget().focusPolicy(), Qt::NoFocus)
            << canvas;
}

TEST_F(AboutBox, OpenHandlersFillTheTexts) {
    ui::AquaAboutBox& box = ChooseAbout();
    const auto text = [&box](const char* name) {
        return box.ControlByName<framework::StaticText>(name).Text();
    };
    EXPECT_EQ(text("name"), "Tolvex");
    EXPECT_EQ(text("version"), TOLVEX_VERSION);
    EXPECT_EQ(text("description"),
              "A program to compute the dependence of two or more types of events in one "
              "dimension (e.g., synchrony between two event series).");
    EXPECT_EQ(box.ControlByName<framework::EditField>("credits").Text(),
              "The author makes no guarantees regarding the reliability of this software. Bug "
              "reports are welcome. The source code of Tolvex is available from the author's "
              "website.  Thanks to the early testers for testing and feedback.");
    EXPECT_EQ(text("copyright"), "Copyright \u00A9 2026 The Tolvex authors");
    const auto& link = box.ControlByName<ui::StaticURL>("homePage");
    EXPECT_EQ(link.Text(), "Tolvex home page");
    const std::filesystem::path programFolder =
        QCoreApplication::applicationDirPath().toStdString();
    // Both sides are built from the same FolderItem call, so the comparison does not depend on how
    // a path is turned into a URL.
    EXPECT_EQ(link.URL, runtime::FolderItem(programFolder / "README.md").URLPath())
        << "the README beside the Resources folder";
    EXPECT_TRUE(link.URL.starts_with("file:///"));
}

// Both an empty version and one with spaces and brackets are shown exactly as set. Each box is
// closed so that the next choice builds a new one, and TearDown restores the real version.
TEST_F(AboutBox, ShowsTheShortVersionUnchanged) {
    for (const char* version : {"", "2.0 beta (7)"}) {
        QCoreApplication::setApplicationVersion(version);
        ui::AquaAboutBox& box = ChooseAbout();
        EXPECT_EQ(box.ControlByName<framework::StaticText>("version").Text(), version);
        box.Close();
    }
}

// The box has no menu bar: the user reaches "Close" through the main window's, which activates
// the main window. The box stays in front of it, on the screen as in the framework's order.
TEST_F(AboutBox, StaysInFrontOfTheMainWindowWhoseCloseItemClosesIt) {
    // There are two ways of bringing the main window forward: the framework's Show, and Qt's
    // activateWindow followed by waiting until it has really become active. The ASSERT is allowed
    // inside the lambda because the lambda returns void.
    const std::pair<const char*, std::function<void(framework::Window&)>> activations[] = {
        {"shown", [](framework::Window& window) { window.Show(); }},
        {"activated", [](framework::Window& window) {
             window.Widget().activateWindow();
             ASSERT_TRUE(WaitUntilActive(window));
         }}};
    for (const auto& [how, activate] : activations) {
        SCOPED_TRACE(how);
        // Each round begins with no box, and the HandlePendingEvents at its end removes the closed
        // one. The second round therefore starts in the same state as the first.
        EXPECT_FALSE(CloseEnabled()) << "no box";
        ui::AquaAboutBox& box = ChooseAbout();
        EXPECT_EQ(box.KeptInFrontOf(), &Main());
        EXPECT_EQ(box.Widget().windowHandle()->transientParent(), Main().Widget().windowHandle());
        EXPECT_TRUE(CloseEnabled());
        ASSERT_TRUE(WaitUntilActive(box));
        // With the main window active, the box must still be first in the framework's order and
        // kept in front through its Qt transient parent. The main window's FileClose then closes
        // the box, not the main window.
        activate(Main());
        EXPECT_EQ(framework::ActiveWindow(), &Main());
        EXPECT_EQ(framework::WindowsFrontToBack(),
                  (std::vector<framework::Window*>{&box, &Main()}));
        EXPECT_TRUE(CloseEnabled());
        ASSERT_TRUE(framework::ChooseMenuItem("FileClose"));
        EXPECT_TRUE(box.IsClosed());
        EXPECT_FALSE(Main().IsClosed());
        EXPECT_EQ(framework::WindowsFrontToBack(), std::vector<framework::Window*>{&Main()});
        EXPECT_FALSE(CloseEnabled()) << "the box is gone";
        HandlePendingEvents();
    }
}

// The Edit items act on the field the user types in, not on the box's credits in front.
TEST_F(AboutBox, LeavesTheEditItemsToTheActiveMainWindow) {
    // Focus goes first to the box's credits, then to the main window's WinBox field. EditCut must
    // empty that field into the clipboard even though the box stays frontmost.
    ui::AquaAboutBox& box = ChooseAbout();
    box.ControlByName<framework::EditField>("credits").Widget().setFocus();
    Main().Show();
    auto& field = Named<framework::EditField>("WinBox");
    field.SetText("1000");
    field.Widget().setFocus();
    field.LineWidget()->selectAll();
    ASSERT_TRUE(framework::ChooseMenuItem("EditCut"));
    EXPECT_EQ(field.Text(), "");
    EXPECT_EQ(framework::Clipboard().Text(), "1000");
    EXPECT_EQ(framework::FrontmostWindow(), &box);
}

// Closing the main window or quitting with the box open ends the program as without it.
TEST_F(AboutBox, TheProgramEndsWithTheBoxOpen) {
    // Quitting gives loop status 0 and leaves the box open. Closing the main window also gives 0,
    // and it closes the box, which is gone from the lookup once pending events are handled.
    ui::AquaAboutBox& box = ChooseAbout();
    EXPECT_EQ(LoopStatusAfter([] { framework::ChooseMenuItem("FileQuit"); }), 0);
    EXPECT_FALSE(box.IsClosed());
    EXPECT_EQ(LoopStatusAfter([this] { Main().Close(); }), 0);
    EXPECT_TRUE(box.IsClosed()) << "it closes with the main window";
    HandlePendingEvents();
    EXPECT_EQ(OpenBox(), nullptr);
}

// Close is forced off, and the box's EnableMenuItems handler must turn it back on. The close
// action returns false yet closes the box. Closing the Qt widget directly, as the window's close
// box does, closes the framework window too.
TEST_F(AboutBox, EnableMenuItemsEnablesCloseAndTheCloseBoxCloses) {
    ui::AquaAboutBox& box = ChooseAbout();
    framework::MenuItem& close = *ui::shared::FileClose();
    close.SetEnabled(false);
    box.Event_EnableMenuItems();
    EXPECT_TRUE(close.Enabled());
    EXPECT_FALSE(box._FileClose_Action());
    EXPECT_TRUE(box.IsClosed());
    ui::AquaAboutBox& next = ChooseAbout();
    next.Widget().close();
    EXPECT_TRUE(next.IsClosed());
}

// Pictures

TEST_F(AboutBox, ShowsTheCachedPicturesInEveryBox) {
    // Backdrops are compared by identity. After the Resources folder is pointed at an empty
    // folder, the second box still shows the very same objects, so the pictures outlive a single
    // box and are not read from the folder again.
    ui::AquaAboutBox& first = ChooseAbout();
    const auto icon = first.ControlByName<framework::Canvas>("icon").Backdrop();
    const auto badge = first.ControlByName<framework::Canvas>("logo").Backdrop();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(QSize(icon->Width(), icon->Height()), QSize(64, 64));
    EXPECT_EQ(QSize(badge->Width(), badge->Height()), QSize(210, 30));
    first.Close();
    const TemporaryFolder empty;
    framework::OverrideBundleResources(runtime::FolderItem(empty.Path()));
    ui::AquaAboutBox& second = ChooseAbout();
    EXPECT_EQ(second.ControlByName<framework::Canvas>("icon").Backdrop(), icon) << "not read again";
    EXPECT_EQ(second.ControlByName<framework::Canvas>("logo").Backdrop(), badge);
}

// Each test points the Resources folder somewhere of its own; the real one is back afterwards,
// even when an assertion ends the test early.
class BundlePicture : public ::testing::Test {
  protected:
    // The override is reset in TearDown rather than at the end of each test, so it still happens
    // after a failed ASSERT.
    void TearDown() override { framework::OverrideBundleResources(std::nullopt); }
};

// Get gives null while the file is missing or is not a picture, and it tries again on each call.
// Once a picture is read, replacing the file or pointing at a missing folder leaves the kept
// picture unchanged.
TEST_F(BundlePicture, TriesAMissingFileAgainAndKeepsAPictureOnceRead) {
    const TemporaryFolder resources;
    framework::OverrideBundleResources(runtime::FolderItem(resources.Path()));
    ui::BundlePicture picture("icn.pct");
    EXPECT_EQ(picture.Get(), nullptr) << "missing";
    resources.Copy(kSource / "README.md", "icn.pct");
    EXPECT_EQ(picture.Get(), nullptr) << "not a picture";
    resources.Copy(kResources / "icn.pct", "icn.pct");
    const auto read = picture.Get();
    ASSERT_NE(read, nullptr) << "added later";
    EXPECT_EQ(read->Width(), 64);
    resources.Copy(kResources / "logo.png", "icn.pct");
    EXPECT_EQ(picture.Get(), read) << "a picture once read is not read again";
    framework::OverrideBundleResources(runtime::FolderItem(resources.Path() / "gone"));
    EXPECT_EQ(picture.Get(), read);
}

// A Resources folder that does not exist gives no bundle resources at all, and a picture then
// gives null.
TEST_F(BundlePicture, GivesNothingWithoutAResourcesFolder) {
    framework::OverrideBundleResources(runtime::FolderItem("/no/such/Resources"));
    EXPECT_FALSE(framework::_GetApplicationBundleResources().has_value());
    EXPECT_EQ(ui::BundlePicture("icn.pct").Get(), nullptr);
}

// Hiding a control

struct Layout {
    // The tops follow the box's control order, as in HasItsEightControlsInOrderAtTheirRectangles.
    std::vector<std::int32_t> tops;
    std::int32_t height;
};

Layout LayoutOf(const ui::AquaAboutBox& box) {
    Layout layout{{}, box.Height()};
    for (std::int32_t i = 0; i < box.ControlCount(); ++i)
        layout.tops.push_back(box.Control(i).Top());
    return layout;
}

// The description's top is 122 and the next control's is 187, so the gap is 65. Every control from
// the description on moves up by 65: 122 becomes 57, 187 becomes 122, 253 becomes 188, 295 becomes
// 230 and 307 becomes 242. The height becomes 340 − 65 = 275, and the three controls above stay
// put.
TEST_F(AboutBox, HidingTheDescriptionMovesTheRestUpByItsGap) {
    ui::AquaAboutBox& box = ChooseAbout();
    auto& description = box.ControlByName<RectControl>("description");
    box.hideControl(description);
    EXPECT_FALSE(description.Visible());
    const Layout after = LayoutOf(box);
    EXPECT_EQ(after.tops, (std::vector<std::int32_t>{8, 78, 101, 57, 122, 188, 230, 242}));
    EXPECT_EQ(after.height, 275);
    EXPECT_EQ(box.Width(), 284);
    box.hideControl(description);
    EXPECT_EQ(LayoutOf(box).tops, after.tops) << "an already hidden control changes nothing";
    EXPECT_EQ(box.Height(), 275);
}

// The last control has no following one: the box shrinks by the distance to its bottom edge.
TEST_F(AboutBox, HidingTheLinkShrinksTheBoxToItsTop) {
    // The link's top is 307 and the box is 340 high, so the distance is 33. The box becomes 307
    // high, and the hidden link itself moves from 307 to 274.
    ui::AquaAboutBox& box = ChooseAbout();
    auto& link = box.ControlByName<RectControl>("homePage");
    box.hideControl(link);
    EXPECT_FALSE(link.Visible());
    EXPECT_EQ(LayoutOf(box).tops, (std::vector<std::int32_t>{8, 78, 101, 122, 187, 253, 295, 274}));
    EXPECT_EQ(box.Height(), 307);
}

// The install folder holds only Resources/icn.pct, so no README lies beside Resources. The link
// keeps its text, gets an empty URL and is hidden, and the box shrinks to 307 as in
// HidingTheLinkShrinksTheBoxToItsTop. Once a README is copied in, the next box shows the link with
// that file's URL.
TEST_F(AboutBox, HidesTheLinkWhenNoReadmeLiesBesideTheResources) {
    const TemporaryFolder install;
    install.Copy(kResources / "icn.pct", "Resources/icn.pct");
    framework::OverrideBundleResources(runtime::FolderItem(install.Path() / "Resources"));
    ui::AquaAboutBox& box = ChooseAbout();
    const auto& link = box.ControlByName<ui::StaticURL>("homePage");
    EXPECT_EQ(link.URL, "");
    EXPECT_EQ(link.Text(), "Tolvex home page");
    EXPECT_FALSE(link.Visible());
    EXPECT_EQ(box.Height(), 307);
    box.Close();
    install.Copy(kSource / "README.md", "README.md");
    const auto& next = ChooseAbout().ControlByName<ui::StaticURL>("homePage");
    EXPECT_EQ(next.URL, runtime::FolderItem(install.Path() / "README.md").URLPath());
    EXPECT_TRUE(next.Visible());
}

// Error context

TEST(ErrorContext, AppendsCrAndTheContextToARuntimeExceptionAndRaisesTheSameObject) {
    // Each WithErrorContext adds a CR and its context as the exception unwinds through it, so the
    // inner context comes before the outer. Catching by OutOfBoundsException shows the derived
    // type is raised again rather than a copy sliced to the base. When nothing is raised, the
    // action's result is passed through.
    runtime::OutOfBoundsException original("index 9");
    try {
        ui::WithErrorContext(
            "Outer", [&] { ui::WithErrorContext("Inner", [&]() -> int { throw original; }); });
        FAIL() << "nothing was raised";
    } catch (const runtime::OutOfBoundsException& error) {
        EXPECT_EQ(error.Message, "index 9\rInner\rOuter") << "contexts pile up in call order";
    }
    EXPECT_EQ(ui::WithErrorContext("Unused", [] { return 7; }), 7);
}

// Only runtime exceptions get a context. A std::logic_error keeps its message as it was.
TEST(ErrorContext, LetsOtherExceptionsPassUnchanged) {
    try {
        ui::WithErrorContext("Context", [] { throw std::logic_error("plain"); });
        FAIL() << "nothing was raised";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "plain");
    }
}

// Only runtime::RuntimeException is caught. Any other exception leaves the lambda and fails the
// test, and "(nothing raised)" makes a missing raise show up in the comparison.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const runtime::RuntimeException& error) {
        return error.Message;
    }
    return "(nothing raised)";
}

// Without an App as the application object the accessors raise, and the handlers add their
// contexts.
TEST_F(AboutBox, VersionAndEnableMenuItemsAddTheirContexts) {
    // A plain Application is registered so that the App accessors raise. An App with MenuBar1 is
    // registered again before the expectations run, so a failed expectation cannot leave the plain
    // one to later tests.
    ui::AquaAboutBox& box = ChooseAbout();
    framework::_RuntimeRegisterAppObject(
        std::make_unique<framework::Application>(framework::ApplicationClass()));
    auto& version = box.ControlByName<framework::StaticText>("version");
    const std::string versionError = MessageOf([&] { box.version_Open(version); });
    const std::string enableError = MessageOf([&] { box.Event_EnableMenuItems(); });
    auto app = std::make_unique<ui::App>();
    app->SetMenuBar(&ui::shared::MenuBar1());
    framework::_RuntimeRegisterAppObject(std::move(app));
    EXPECT_EQ(versionError, "The application object is not an App.\rAquaAboutBox.Version.Open");
    EXPECT_EQ(enableError, "The application object is not an App.\rAquaAboutBox.EnableMenuItems");
}

// A control of another window is not the box's: the search for it runs past the last control.
TEST_F(AboutBox, HideControlAndTheLinksHandlersPileUpTheirContexts) {
    // The stranger is none of the box's eight controls, so the search runs past them and the
    // message names control 8. With no Resources folder, homePage_Open finds no README and hides
    // the control it was given, so its context is added after HideControl's. Raised through the
    // stranger's own Open event, StaticURL.Open is added last.
    ui::AquaAboutBox& box = ChooseAbout();
    ui::StaticURL stranger;
    const std::string noControl = "The window AquaAboutBox.AquaAboutBox has no control 8.";
    EXPECT_EQ(MessageOf([&] { box.hideControl(stranger); }),
              noControl + "\rAquaAboutBox.HideControl");
    framework::OverrideBundleResources(runtime::FolderItem("/no/such/Resources"));
    EXPECT_EQ(MessageOf([&] { box.homePage_Open(stranger); }),
              noControl + "\rAquaAboutBox.HideControl\rAquaAboutBox.HomePage.Open");
    framework::_InstallInstanceEventHandler(
        stranger, "Open", framework::Delegate::Action([&] { box.homePage_Open(stranger); }));
    EXPECT_EQ(MessageOf([&] { stranger.Event_Open(); }),
              noControl + "\rAquaAboutBox.HideControl\rAquaAboutBox.HomePage.Open\rStaticURL.Open");
}

// An error while the box closes reaches the framework's report with the context; an error of
// another kind reaches it unchanged.
TEST_F(AboutBox, CloseAddsItsContextToRuntimeExceptionsOnly) {
    // Each case raises from the observer when the box is closing. FileClose still reports that it
    // was handled, the framework's report shows the message with or without the context, and the
    // box stays open. `raise` refers to an element of `cases`, which lives until TearDown removes
    // the observer.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { throw runtime::RuntimeException("refused"); }, "refused\rAquaAboutBox.FileClose"},
        {[] { throw std::runtime_error("refused"); }, "refused"},
    };
    ui::AquaAboutBox& box = ChooseAbout();
    for (const auto& [error, reported] : cases) {
        const std::function<void()>& raise = error;
        framework::SetWindowObserver([&raise](framework::Window&, framework::WindowEvent event) {
            if (event == framework::WindowEvent::Closing)
                raise();
        });
        ASSERT_TRUE(framework::ChooseMenuItem("FileClose"));
        ASSERT_FALSE(NewMessages().empty());
        EXPECT_EQ(NewMessages().back(), "An unexpected error occurred: " + reported);
        EXPECT_FALSE(box.IsClosed());
    }
}

} // namespace
} // namespace tolvex_test
