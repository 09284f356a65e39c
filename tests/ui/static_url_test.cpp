// The hyperlink label: its colours, the release test that opens its address, and the context
// its events add to errors.

#include "framework/event_loop.h"
#include "support.h"
#include "ui/static_url.h"

#include <QMainWindow>
#include <QTest>
#include <stdexcept>

namespace tolvex_test {
namespace {

using framework::Color;

// The link's colours: blue when idle, magenta under the pointer, red while pressed.
constexpr Color kBlue{0, 0, 255}, kMagenta{255, 0, 255}, kRed{255, 0, 0};

// A window of its own holding one link of 236 by 13 pixels, with the address sent to the
// browser recorded.
class Link : public ::testing::Test {
  protected:
    // Each test gets a fresh plain window. The URL and message counts are taken last, so that only
    // what the test itself causes is seen.
    void SetUp() override {
        window_ = &OpenPlainWindow("LinkWindow.LinkWindow");
        window_->SetWidth(284);
        window_->_AddControl("link", std::make_unique<ui::StaticURL>());
        link_ = &window_->ControlByName<ui::StaticURL>("link");
        link_->SetLeft(24);
        link_->SetTop(40);
        link_->SetWidth(236);
        link_->SetHeight(13);
        link_->SetText("Tolvex home page");
        urlsBefore_ = Dialogs().URLs().size();
        messagesBefore_ = Dialogs().Messages().size();
    }
    // The dialog host is shared by all tests, so its URL hook and the missing-browser flag are
    // reset here. Otherwise a failing hook from one test would carry over to the next.
    void TearDown() override {
        Dialogs().OnURL(nullptr);
        Dialogs().SetBrowserMissing(false);
        window_->Close();
        HandlePendingEvents();
    }

    ui::StaticURL& L() const { return *link_; }
    // The addresses sent to the browser and the messages shown since the test began.
    std::vector<std::string> Opened() const { return since(Dialogs().URLs(), urlsBefore_); }
    std::vector<std::string> NewMessages() const {
        return since(Dialogs().Messages(), messagesBefore_);
    }
    // A real press and release of the mouse at points of the link's own coordinates.
    void PressAndRelease(QPoint press, QPoint release) {
        QWindow* window = window_->Widget().windowHandle();
        const auto inWindow = [this](QPoint point) {
            return link_->Widget().mapTo(link_->Widget().window(), point);
        };
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(press));
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(release));
        HandlePendingEvents();
    }

    // Returns the entries added after the first before. The value of before must not exceed
    // all.size().
    static std::vector<std::string> since(const std::vector<std::string>& all, std::size_t before) {
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    framework::Window* window_ = nullptr;
    ui::StaticURL* link_ = nullptr;
    std::size_t urlsBefore_ = 0, messagesBefore_ = 0;
};

TEST_F(Link, OpenMakesItBlueAndUnderlinedBeforeTheWindowsHandlerRuns) {
    // Starts with another blue and no underline, so the values the handler sees prove that Open
    // restyled the link before calling it.
    L().SetTextColor(Color{0, 0, 0xCC});
    L().SetUnderline(false);
    Color seenColour;
    bool seenUnderline = false;
    framework::_InstallInstanceEventHandler(L(), "Open", framework::Delegate::Action([&] {
                                                seenColour = L().TextColor();
                                                seenUnderline = L().Underline();
                                                // The address the handler sets must still be there
                                                // after Open returns.
                                                L().URL = "https://example.org/tolvex";
                                            }));
    L().Event_Open();
    EXPECT_EQ(seenColour, kBlue);
    EXPECT_TRUE(seenUnderline);
    EXPECT_EQ(L().URL, "https://example.org/tolvex");
}

TEST_F(Link, WithoutAnOpenHandlerIsStillALinkThatOpensItsCaption) {
    L().Event_Open();
    EXPECT_EQ(L().TextColor(), kBlue);
    EXPECT_TRUE(L().Underline());
    // (10, 6) lies inside the 236 by 13 link. With no URL set, the caption is what gets opened.
    PressAndRelease({10, 6}, {10, 6});
    EXPECT_EQ(Opened(), (std::vector<std::string>{"Tolvex home page"}));
}

TEST_F(Link, TurnsMagentaUnderThePointerRedWhilePressedAndBlueOnRelease) {
    L().Event_Open();
    L().Event_MouseEnter();
    EXPECT_EQ(L().TextColor(), kMagenta);
    L().Event_MouseExit();
    EXPECT_EQ(L().TextColor(), kBlue);
    L().Event_MouseEnter();
    // MouseDown returns true so that the matching MouseUp is delivered to the link.
    EXPECT_TRUE(L().Event_MouseDown(5, 5)) << "asks for the release";
    EXPECT_EQ(L().TextColor(), kRed);
    L().Event_MouseUp(5, 5);
    EXPECT_EQ(L().TextColor(), kBlue) << "not magenta, though the pointer is still over it";
}

// The release counts as inside on strict comparisons with 0 and with Width and Height.
TEST_F(Link, OpensItsAddressOnAReleaseInsideOnly) {
    // A release is inside only when 0 < x < 236 and 0 < y < 13. So (235, 12) opens the address,
    // while (236, 6) and (0, 0) do not.
    const struct {
        int x, y;
        bool inside;
    } cases[] = {
        {0, 6, false},   {6, 0, false},    {1, 1, true},   {235, 12, true},
        {236, 6, false}, {6, 13, false},   {-3, 6, false}, {100, -1, false},
        {0, 0, false},   {236, 13, false}, {118, 6, true},
    };
    L().URL = "file:///usr/share/tolvex/README.md";
    for (const auto& c : cases) {
        const std::size_t before = Opened().size();
        L().Event_MouseDown(c.x, c.y);
        L().Event_MouseUp(c.x, c.y);
        EXPECT_EQ(Opened().size(), before + (c.inside ? 1 : 0)) << c.x << "," << c.y;
        // After every release, inside or not, the colour goes back to blue.
        EXPECT_EQ(L().TextColor(), kBlue) << c.x << "," << c.y;
    }
    EXPECT_EQ(Opened().back(), "file:///usr/share/tolvex/README.md");
}

TEST_F(Link, SendsItsCaptionWhenTheAddressIsEmpty) {
    for (const auto& [address, sent] :
         {std::pair{"", "Tolvex home page"}, std::pair{"not an address", "not an address"}}) {
        L().URL = address;
        // A MouseUp with no MouseDown before it still opens the address, so the release alone
        // decides.
        L().Event_MouseUp(5, 5);
        ASSERT_FALSE(Opened().empty());
        EXPECT_EQ(Opened().back(), sent);
    }
}

TEST_F(Link, AReleaseAfterDraggingOutOpensNothing) {
    L().URL = "file:///usr/share/tolvex/README.md";
    L().Event_Open();
    // The release at y = 30 is below the link's height of 13, so nothing opens. The next release
    // at (120, 8) moved away from the press but is still inside, so it opens.
    PressAndRelease({100, 6}, {100, 30});
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(L().TextColor(), kBlue);
    PressAndRelease({100, 6}, {120, 8});
    EXPECT_EQ(Opened(), (std::vector<std::string>{"file:///usr/share/tolvex/README.md"}));
}

// When the browser fails the link stays red; the error reaches the framework's report with
// the event's context, and an error of another kind unchanged.
TEST_F(Link, MouseUpAddsItsContextWhenTheBrowserFails) {
    // A runtime::RuntimeException gets "\rStaticURL.MouseUp" added to its message. A
    // std::runtime_error is reported with its text unchanged.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { throw runtime::RuntimeException("no browser"); }, "no browser\rStaticURL.MouseUp"},
        {[] { throw std::runtime_error("no browser"); }, "no browser"},
    };
    for (const auto& [failure, reported] : cases) {
        const std::function<void()>& fail = failure;
        // The hook holds a reference to the current case's function. It is replaced on each pass
        // and cleared in TearDown, so it never outlives the cases.
        Dialogs().OnURL([&fail](const std::string&) { fail(); });
        PressAndRelease({10, 6}, {10, 6});
        ASSERT_FALSE(NewMessages().empty());
        EXPECT_EQ(NewMessages().back(), "An unexpected error occurred: " + reported);
        // The failure stops the release before it turns the link blue, so the link stays red, as
        // it was while pressed.
        EXPECT_EQ(L().TextColor(), kRed);
    }
}

// Where no browser opens the address, the program's error report says so, with the context.
TEST_F(Link, AnAddressNoBrowserOpensReachesTheErrorReportWithTheContext) {
    L().URL = "file:///usr/share/tolvex/README.md";
    // The scripted host then reports the address as not opened, and that error goes through the
    // same MouseUp context as any other failure.
    Dialogs().SetBrowserMissing(true);
    PressAndRelease({10, 6}, {10, 6});
    EXPECT_EQ(NewMessages(),
              std::vector<std::string>{
                  "An unexpected error occurred: No web browser could open the "
                  "address \"file:///usr/share/tolvex/README.md\".\rStaticURL.MouseUp"});
    EXPECT_EQ(L().TextColor(), kRed);
}

// Qt's host raises the same error when the desktop cannot open an address.
TEST(QtDialogHost, RaisesAnErrorForAnAddressItCannotOpen) {
    // This uses Qt's real dialog host, not the scripted one. An empty address must raise the same
    // message that framework::AddressNotOpened builds.
    const auto host = framework::MakeQtDialogHost();
    try {
        host->OpenURL("");
        FAIL() << "nothing was raised";
    } catch (const runtime::RuntimeException& error) {
        EXPECT_EQ(error.Message, framework::AddressNotOpened("").Message);
    }
}

TEST_F(Link, OpenAddsItsContextAfterTheHandlersOwn) {
    framework::_InstallInstanceEventHandler(L(), "Open", framework::Delegate::Action([] {
                                                throw runtime::RuntimeException(
                                                    "no address\rLinkWindow.link_Open");
                                            }));
    try {
        L().Event_Open();
        FAIL() << "nothing was raised";
    } catch (const runtime::RuntimeException& error) {
        // Each layer adds its own context after the one already there, separated by \r: first the
        // handler's, then "StaticURL.Open".
        EXPECT_EQ(error.Message, "no address\rLinkWindow.link_Open\rStaticURL.Open");
    }
}

} // namespace
} // namespace tolvex_test
