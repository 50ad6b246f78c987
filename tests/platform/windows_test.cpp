// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "core/detail.h"
#include "qt_test_app.h"
#include "tk/controls.h"
#include "tk/events.h"
#include "tk/status_bar.h"
#include "tk/testing.h"
#include "tk/windows.h"

namespace {

using testapp::CountEvents;
using testapp::TakeEvents;
using testapp::TakeEventsUntil;
using testapp::WaitUntil;

// Windows and the event queue outlive a single test, so both are emptied around each one. The
// application has to exist before the first event is taken.
class WindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testapp::EnsureApplication();
        TakeEvents();
    }
    void TearDown() override {
        // Closing comes before the last emptying, so that events left by closing do not reach the
        // next test's counts.
        tk::CloseAllWindows();
        TakeEvents();
    }

    // Opens window 0 and returns it once it is active, with the events of opening already taken,
    // so that a test counts only what it causes itself. It uses EXPECT because ASSERT cannot be
    // used in a function that returns a value; after a failure the result may be null.
    QWidget* OpenMain() {
        EXPECT_TRUE(tk::OpenWindow(0, tk::WindowStyle::Sizable, 500, 290, "Tarvisto 0.74752"));
        QWidget* w = tk::testing::Window(0);
        EXPECT_TRUE(w && testapp::WaitActive(w));
        TakeEvents();
        return w;
    }
};

TEST_F(WindowsTest, SizableWindowOpensWithItsInnerSizeCentredOnTheScreen) {
    QWidget* w = OpenMain();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvisto 0.74752"));
    EXPECT_EQ(w->size(), QSize(500, 290));
    EXPECT_EQ(tk::WindowLayoutWidth(0), 500);
    EXPECT_EQ(tk::WindowLayoutHeight(0), 290);
    EXPECT_FALSE(w->isMaximized() || w->isMinimized());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outer = w->frameGeometry();
    // The outer frame is centred, not the inner area, and the screen's own offset counts. On a
    // screen 1920 wide starting at 0, a frame 500 wide begins at (1920 - 500) / 2 = 710.
    EXPECT_EQ(outer.x(), screen.x() + (screen.width() - outer.width()) / 2);
    EXPECT_EQ(outer.y(), screen.y() + (screen.height() - outer.height()) / 2);

    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Equal limits would pin the size, which is how the fixed window below is recognised.
    EXPECT_NE(w->minimumSize(), w->maximumSize());
}

TEST_F(WindowsTest, FixedWindowIsCentredOverTheActiveWindowAndCannotBeResized) {
    QWidget* main = OpenMain();
    // Moved away from the middle, so that centring over this window and centring on the screen
    // give different places.
    main->move(100, 80);
    // A move may take effect only after events have run; the frame read below must be the one
    // OpenWindow will see.
    ASSERT_TRUE(WaitUntil([main] { return main->frameGeometry().topLeft() == QPoint(100, 80); }));
    const QRect mainOuter = main->frameGeometry();

    ASSERT_TRUE(tk::OpenWindow(1, tk::WindowStyle::Fixed, 300, 270, "Informationen"));
    QWidget* info = tk::testing::Window(1);
    ASSERT_TRUE(testapp::WaitActive(info));
    EXPECT_EQ(info->size(), QSize(300, 270));
    EXPECT_EQ(info->minimumSize(), info->maximumSize());
    const Qt::WindowFlags flags = info->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);

    const QRect outer = info->frameGeometry();
    // With frames that add no width, the main window at x 100 and 500 wide puts the 300 wide one
    // at 100 + (500 - 300) / 2 = 200.
    EXPECT_EQ(outer.x(), mainOuter.x() + (mainOuter.width() - outer.width()) / 2);
    EXPECT_EQ(outer.y(), mainOuter.y() + (mainOuter.height() - outer.height()) / 2);
}

TEST_F(WindowsTest, FixedWindowOverAWindowNearTheCornerStaysOnScreen) {
    QWidget* main = OpenMain();
    main->move(-150, -120);
    ASSERT_TRUE(
        WaitUntil([main] { return main->frameGeometry().topLeft() == QPoint(-150, -120); }));
    ASSERT_TRUE(tk::OpenWindow(1, tk::WindowStyle::Fixed, 300, 270, "Informationen"));
    QWidget* info = tk::testing::Window(1);
    WaitUntil([info] { return info->isVisible() && info->windowHandle()->isExposed(); });
    // Centring alone would give x = -150 + (500 - 300) / 2 = -50 and y = -120 + (290 - 270) / 2 =
    // -110 without frames; both are raised to 0.
    EXPECT_EQ(info->frameGeometry().topLeft(), QPoint(0, 0));
}

TEST_F(WindowsTest, FixedWindowWithoutActiveWindowGoesToTheOrigin) {
    // The case rests on no window being active, so a window left over from an earlier test must
    // stop it here.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    ASSERT_TRUE(tk::OpenWindow(1, tk::WindowStyle::Fixed, 300, 270, "Informationen"));
    QWidget* info = tk::testing::Window(1);
    WaitUntil([info] { return info->isVisible() && info->windowHandle()->isExposed(); });
    EXPECT_EQ(info->frameGeometry().topLeft(), QPoint(0, 0));
}

TEST_F(WindowsTest, CloseRequestIsPostedAndTheWindowStaysOpen) {
    QWidget* w = OpenMain();
    // close() returns false because the window turns the close event down; the program gets an
    // event and decides for itself.
    EXPECT_FALSE(w->close());
    const auto events = TakeEvents();
    // Must be an ASSERT: back() below needs a list that is not empty.
    ASSERT_EQ(CountEvents(events, tk::kEventClose), 1);
    EXPECT_EQ(events.back().window, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(tk::WindowExists(0));
}

TEST_F(WindowsTest, ResizePostsASizeEventWithTheNewLayoutSize) {
    QWidget* w = OpenMain();
    w->resize(700, 390);
    const auto events = TakeEvents();
    EXPECT_EQ(CountEvents(events, tk::kEventSize), 1);
    EXPECT_EQ(tk::WindowLayoutWidth(0), 700);
    EXPECT_EQ(tk::WindowLayoutHeight(0), 390);

    // The same size again is no change and must not post a second event.
    w->resize(700, 390);
    EXPECT_EQ(CountEvents(TakeEvents(), tk::kEventSize), 0);
    w->showMaximized();
    // Maximising can take effect later than a plain resize, so this waits for the event instead of
    // taking what is there.
    EXPECT_EQ(CountEvents(TakeEventsUntil(tk::kEventSize), tk::kEventSize), 1);
}

TEST_F(WindowsTest, MinimisingPostsNoSizeEventButRestoringDoes) {
    QWidget* w = OpenMain();
    w->showMinimized();
    // Without this wait the count of zero below could be taken before the minimising had happened,
    // and would prove nothing.
    ASSERT_TRUE(WaitUntil([w] { return w->windowHandle()->windowStates() & Qt::WindowMinimized; }));
    EXPECT_EQ(CountEvents(TakeEvents(), tk::kEventSize), 0);
    w->showNormal();
    EXPECT_EQ(CountEvents(TakeEventsUntil(tk::kEventSize), tk::kEventSize), 1);
}

TEST_F(WindowsTest, MenuBarTakesItsHeightFromTheInnerArea) {
    QWidget* w = OpenMain();
    // Added before the bar, so that the test sees an existing control move down with the client
    // area.
    tk::AddStaticText(3, 60, 30, 400, 20, "Text");
    auto* bar = new QMenuBar;
    bar->addMenu(QStringLiteral("Programm"));
    tk::detail::AttachMenuBar(0, bar);
    ASSERT_TRUE(WaitUntil([bar] { return bar->isVisible() && bar->height() > 0; }));

    EXPECT_EQ(w->size(), QSize(500, 290));
    EXPECT_EQ(tk::WindowLayoutHeight(0), 290);
    ASSERT_GT(bar->height(), 0);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 500, bar->height()));
    QWidget* client = tk::detail::ClientArea(0);
    // The layout height includes the bar, the client area does not. With a bar 25 high, the client
    // area is 290 - 25 = 265 high and the control at y 30 appears at 55 in the window. The bar's
    // height depends on the style, so it is read, not assumed.
    EXPECT_EQ(client->geometry(), QRect(0, bar->height(), 500, 290 - bar->height()));
    EXPECT_EQ(tk::testing::Control(3)->mapTo(w, QPoint(0, 0)), QPoint(60, 30 + bar->height()));

    w->resize(600, 400);
    TakeEvents();
    EXPECT_EQ(tk::WindowLayoutHeight(0), 400);
    EXPECT_EQ(bar->width(), 600);
    EXPECT_EQ(client->geometry(), QRect(0, bar->height(), 600, 400 - bar->height()));
}

TEST_F(WindowsTest, StatusBarStaysOnTheBottomEdgeAcrossTheWidth) {
    QWidget* w = OpenMain();
    ASSERT_TRUE(tk::CreateStatusBar(0, 0));
    QWidget* bar = tk::testing::StatusBar(0);
    ASSERT_NE(bar, nullptr);
    // QRect::bottom() is the last row inside, top + height - 1, hence 289 for a height of 290.
    EXPECT_EQ(bar->geometry().bottom(), w->height() - 1);
    EXPECT_EQ(bar->width(), 500);
    w->resize(640, 350);
    TakeEvents();
    EXPECT_EQ(bar->geometry(), QRect(0, 350 - bar->height(), 640, bar->height()));
    // Neither window 1 nor window 7 is open here, so there is nothing to put a bar on.
    EXPECT_FALSE(tk::CreateStatusBar(1, 7));
}

TEST_F(WindowsTest, HiddenWindowComesBackInItsFormerState) {
    QWidget* w = OpenMain();
    w->showMaximized();
    TakeEventsUntil(tk::kEventSize);
    tk::HideWindow(0);
    EXPECT_FALSE(w->isVisible());
    tk::ShowWindowInFormerState(0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isMaximized());

    // The second round shows that the state is taken anew at each hiding: the earlier maximised
    // one must not come back.
    w->showNormal();
    tk::HideWindow(0);
    tk::ShowWindowInFormerState(0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMaximized() || w->isMinimized());
}

// What Qt does when the window manager changes a window's state behind the program's back.
void DesktopReports(QWidget* w, Qt::WindowStates state) {
    QWindow* window = w->windowHandle();
    // Read before the change, because the event carries the state the window had before. sendEvent
    // delivers at once, so the report has been handled when this returns.
    const Qt::WindowStates old = window->windowStates();
    window->setWindowStates(state);
    QWindowStateChangeEvent change(old);
    QCoreApplication::sendEvent(window, &change);
}

// Qt keeps the active flag among the same bits as minimised and maximised. It is masked out so
// that comparisons do not depend on the focus.
Qt::WindowStates StateOf(const QWidget* w) {
    return w->windowState() & ~Qt::WindowActive;
}

TEST_F(WindowsTest, HiddenWindowComesBackInTheStateItWasHiddenIn) {
    constexpr Qt::WindowStates kNormal = Qt::WindowNoState;
    constexpr Qt::WindowStates kMaximised = Qt::WindowMaximized;
    constexpr Qt::WindowStates kMinimised = Qt::WindowMinimized;
    // A window minimised while maximised carries both flags; losing either one while hidden would
    // bring it back wrongly.
    const Qt::WindowStates kMinimisedFromMaximised = kMinimised | kMaximised;
    const struct {
        const char* name;
        Qt::WindowStates state;
        bool forgotten;
    } cases[] = {
        {"normal", kNormal, false},
        {"normal, forgotten", kNormal, true},
        {"maximised", kMaximised, false},
        {"maximised, forgotten", kMaximised, true},
        {"minimised", kMinimised, false},
        {"minimised, forgotten", kMinimised, true},
        {"minimised from maximised", kMinimisedFromMaximised, false},
        {"minimised from maximised, forgotten", kMinimisedFromMaximised, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = OpenMain();
        // The order matters: minimising second keeps the maximised flag, which gives the combined
        // state. The wait below confirms it before the window is hidden.
        if (c.state & Qt::WindowMaximized) w->showMaximized();
        if (c.state & Qt::WindowMinimized) w->showMinimized();
        ASSERT_TRUE(WaitUntil([&] { return StateOf(w) == c.state; }));
        const QPoint place = w->pos();
        TakeEvents();

        tk::HideWindow(0);
        // xfwm4 and Mutter take _NET_WM_STATE off a withdrawn window; Qt then reports it as
        // neither minimised nor maximised.
        if (c.forgotten) DesktopReports(w, Qt::WindowNoState);
        // Covers the hiding and, in the forgotten cases, the report as well: neither may look like
        // a resize to the program.
        EXPECT_EQ(CountEvents(TakeEvents(), tk::kEventSize), 0) << "nothing changed on screen";
        tk::ShowWindowInFormerState(0);

        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(StateOf(w), c.state);
        // The widget and its QWindow each hold a state, and the report above alters the QWindow's
        // directly, so both are compared.
        EXPECT_EQ(w->windowHandle()->windowStates(), c.state);
        if (c.state & Qt::WindowMinimized) {
            // A window that comes back minimised must not take the focus.
            EXPECT_NE(QApplication::activeWindow(), w);
        }
        // The place is compared only where the window had its normal geometry to return to, not a
        // maximised one.
        if (!(c.state & Qt::WindowMaximized)) {
            EXPECT_EQ(w->pos(), place);
        }
        // TearDown runs once after the whole loop, so each case has to clear up for the next.
        tk::CloseAllWindows();
        TakeEvents();
    }
}

TEST_F(WindowsTest, DisabledWindowTakesNoInput) {
    QWidget* w = OpenMain();
    tk::AddButton(6, 230, 50, 100, 20, "Suchen");
    tk::EnableWindow(0, false);
    EXPECT_FALSE(w->isEnabled());
    QTest::mouseClick(tk::testing::Control(6), Qt::LeftButton);
    EXPECT_EQ(CountEvents(TakeEvents(), tk::kEventControl), 0);
    // The counterpart to the zero above: the same click now counts, so it was the disabling that
    // held it back and not a click that missed.
    tk::EnableWindow(0, true);
    QTest::mouseClick(tk::testing::Control(6), Qt::LeftButton);
    EXPECT_EQ(CountEvents(TakeEvents(), tk::kEventControl, 6), 1);
}

TEST_F(WindowsTest, ClosingAWindowDestroysItsControlsAndFreesTheirIds) {
    OpenMain();
    tk::AddButton(6, 230, 50, 100, 20, "Suchen");
    ASSERT_TRUE(tk::OpenWindow(1, tk::WindowStyle::Fixed, 300, 270, "Informationen"));
    // AddButton names no window: controls go into the one opened last, here window 1.
    tk::AddButton(23, 190, 240, 100, 20, "Schließen");
    // A QPointer turns null when its widget is destroyed, so the check after closing proves the
    // deletion and not just that the id is forgotten.
    QPointer<QWidget> button = tk::testing::Control(23);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->window(), tk::testing::Window(1));

    tk::CloseWindow(1);
    EXPECT_FALSE(tk::WindowExists(1));
    EXPECT_FALSE(button);
    EXPECT_EQ(tk::testing::Control(23), nullptr);
    // Belongs to window 0, which stays open.
    EXPECT_NE(tk::testing::Control(6), nullptr);
    // The window opened last is gone: nothing is created until another opens.
    tk::AddButton(23, 190, 240, 100, 20, "Schließen");
    EXPECT_EQ(tk::testing::Control(23), nullptr);

    ASSERT_TRUE(tk::OpenWindow(1, tk::WindowStyle::Fixed, 300, 270, "Informationen"));
    tk::AddButton(23, 190, 240, 100, 20, "Schließen");
    EXPECT_NE(tk::testing::Control(23), nullptr);
}

TEST_F(WindowsTest, OpeningAnOpenIdReplacesTheWindow) {
    OpenMain();
    QPointer<QWidget> first = tk::testing::Window(0);
    ASSERT_TRUE(tk::OpenWindow(0, tk::WindowStyle::Sizable, 400, 200, "Zweites"));
    // The old widget is gone as soon as OpenWindow returns, not merely hidden; id 0 then answers
    // with the new window's width.
    EXPECT_FALSE(first);
    EXPECT_EQ(tk::WindowLayoutWidth(0), 400);
}

}  // namespace
