// SPDX-License-Identifier: GPL-3.0-or-later
// The information window on Qt's offscreen platform, driven through the program's own start-up,
// event queue and dispatch.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "app/startup.h"
#include "program/build_settings.h"
#include "program/ids.h"
#include "program/program.h"
#include "tk/controls.h"
#include "tk/events.h"
#include "tk/testing.h"
#include "tk/windows.h"
#include "ui/compile_time.h"
#include "ui/date_mask.h"
#include "ui/info_window.h"

namespace {

// Sends real mouse and key input to Qt widgets, lets ClickAndRun take the resulting events from
// the program's queue and dispatch them, and then compares widgets, grabbed pixels or caught
// addresses with what is expected. Shortcuts, control clicks and close requests take effect only
// when dispatched, so a test that sends one follows it with a click whose event ClickAndRun can
// wait for. The program is started once for the suite. Its main window, Quit and the catcher are
// therefore shared state, which SetUp puts back before a test, while TearDown closes an
// information window left open. Some tests call OpenInfoWindow directly where the way it is opened
// does not matter.
constexpr int kBannerWidth = 300;
constexpr int kBannerHeight = 52;
// Compared for exact equality with grabbed pixels. qRgb sets full alpha, which matches the RGB32
// images that Shot returns.
const QRgb kHover = qRgb(0, 53, 213);
const QRgb kBlack = qRgb(0, 0, 0);

class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    std::vector<std::string> urls;
  public slots:
    void take(const QUrl& url) { urls.push_back(url.toString().toStdString()); }
};

// Waits without a deadline in the verdict: the condition is checked after each slice.
template <typename Condition>
bool WaitFor(Condition condition) {
    // At most 200 slices of 10 ms, about two seconds. A condition that already holds costs no wait
    // at all.
    for (int i = 0; i < 200 && !condition(); ++i)
        QTest::qWait(10);
    // Evaluated once more, so a change during the last slice still counts. The condition is called
    // repeatedly and must have no side effects.
    return condition();
}

// The control id is recorded whatever the code is, so a test that needs a control event must
// compare the code as well.
struct SeenEvent {
    int32_t code;
    int32_t control;
};

// Clicks the control, then hands queued events to the program until the control's own event has
// been handled; `seen` gets every event on the way. A control that cannot take the click fails the
// test rather than leaving the wait without an event to return.
void ClickAndRun(int controlId, std::vector<SeenEvent>& seen) {
    QWidget* control = tk::testing::Control(controlId);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVisible() && control->isEnabled());
    // Without a position QTest clicks the middle of the widget. The click merely queues the
    // program's event; nothing is handled until the loop below runs.
    QTest::mouseClick(control, Qt::LeftButton);
    for (;;) {
        // The code goes through the program's own global, so handlers that read it see the event
        // being dispatched.
        CurrentEventCode = tk::WaitEvent();
        // Copied before the dispatch, because handling the event may close the window it came from
        // or change the current event.
        const SeenEvent event{CurrentEventCode, tk::EventControlId()};
        seen.push_back(event);
        DispatchEvent(CurrentEventCode);
        // Checked after the dispatch, so the caller already sees the effects of the handler.
        // Events queued behind this one stay in the queue. Quit is not looked at, so events after
        // a close request are still handled.
        if (event.code == tk::kEventControl && event.control == controlId) return;
    }
}

bool Contains(const std::vector<SeenEvent>& seen, int32_t code) {
    return std::any_of(seen.begin(), seen.end(),
                       [&](const SeenEvent& e) { return e.code == code; });
}

std::string ControlText(int id) {
    std::string text;
    tk::ControlTextWindows1252(id, text);
    return text;
}

QWidget* Main() {
    return tk::testing::Window(kMainWindow);
}
// Looked up anew on each call, so it follows a reopened window and gives null once the closed one
// is gone.
QWidget* Info() {
    return tk::testing::Window(kInfoWindow);
}

// The control as the window shows it, on the window's own background.
QImage Shot(int id) {
    // Grabs a part of the window rather than the control alone, so what lies behind a transparent
    // label is painted too. The control's origin therefore has to be mapped to window coordinates
    // first.
    QWidget* control = tk::testing::Control(id);
    const QRect inWindow(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    return control->window()->grab(inWindow).toImage().convertToFormat(QImage::Format_RGB32);
}

// Any difference counts, so the faint edge pixels of antialiased text are ink as well.
bool IsInk(QRgb pixel, QRgb background) {
    return pixel != background;
}

// Columns [from, to) of `image` that hold anything but the background.
int InkColumns(const QImage& image, int from, int to, QRgb background) {
    // The range is cut at the right edge of the image, but `from` must not be negative. An empty
    // range gives 0.
    int count = 0;
    for (int x = from; x < to && x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (IsInk(image.pixel(x, y), background)) {
                ++count;
                // One inked pixel is enough; going on would count the same column again.
                break;
            }
    return count;
}

// The rows in which the first `width` pixels all have `colour`.
std::vector<int> FullRows(const QImage& image, int width, QRgb colour) {
    // Letters leave gaps between them, so a row filled over the whole text width is the underline.
    // `width` must not exceed the image, and with 0 every row would match.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < width && image.pixel(x, y) == colour)
            ++x;
        if (x == width) rows.push_back(y);
    }
    return rows;
}

class InfoWindow : public testing::Test {
  protected:
    // The folder is static because the process works inside it until it ends; a local one would be
    // deleted when this function returns.
    static void SetUpTestSuite() {
        // A working folder whose only file is the banner.
        static QTemporaryDir folder;
        QDir(folder.path()).mkpath("Bilder");
        QImage banner(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
        banner.fill(qRgb(200, 30, 30));
        ASSERT_TRUE(banner.save(folder.path() + "/Bilder/Banner.bmp", "BMP"));
        // Set before the start-up, so that relative paths such as Bilder/Banner.bmp are resolved
        // in the temporary folder from the beginning.
        std::filesystem::current_path(folder.path().toStdString());

        // Qt keeps referring to argc and argv for the life of the application, so they must not be
        // locals that end with this function.
        static int argc = 1;
        static char name[] = "info_window_test";
        static char* argv[] = {name, nullptr};
        StartUp(argc, argv);
        // With handlers for both schemes, a clicked link ends up in the catcher and starts nothing
        // on the machine that runs the tests.
        QDesktopServices::setUrlHandler("https", &catcher, "take");
        QDesktopServices::setUrlHandler("mailto", &catcher, "take");
    }

    void SetUp() override {
        catcher.urls.clear();
        // The close request test leaves this at 1, and tests may run in any order.
        Quit = 0;
        // An earlier test of the same run may have hidden it.
        tk::ShowWindowInFormerState(kMainWindow);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main()));
    }

    void TearDown() override {
        if (tk::WindowExists(kInfoWindow)) CloseInfoWindow();
    }

    // Opens the window the way the user does: Ctrl+I on the active main window.
    static void OpenWithShortcut() {
        // Qt delivers a shortcut by the active window, so the key must not be sent before the
        // activation has arrived.
        tk::SetForegroundWindow(kMainWindow);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
        QTest::keyClick(Main(), Qt::Key_I, Qt::ControlModifier);
        // "Suchen" raises a control event behind the shortcut's menu event.
        std::vector<SeenEvent> codes;
        // Both inputs are queued while the main window is still enabled. The menu event is
        // dispatched first and opens the information window, which disables the main one; the
        // button's event then ends the wait. The macro is needed because a failed ASSERT in a
        // helper leaves that helper alone, not its caller.
        ASSERT_NO_FATAL_FAILURE(ClickAndRun(kSearchButton, codes));
        ASSERT_TRUE(Contains(codes, tk::kEventMenu));
        ASSERT_TRUE(tk::WindowExists(kInfoWindow));
    }

    // Static because SetUpTestSuite registers it before any fixture object exists.
    static UrlCatcher catcher;
};

UrlCatcher InfoWindow::catcher;

TEST_F(InfoWindow, CtrlIOpensItWithTheControlsOfTheTable) {
    ASSERT_NO_FATAL_FAILURE(OpenWithShortcut());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Info()));
    EXPECT_EQ(Info()->windowTitle().toStdString(), "Informationen");
    EXPECT_EQ(Info()->size(), QSize(300, 270));

    struct Expected {
        int id;
        QRect geometry;
        std::string text;
    };
    const std::string compiled = FormatDate("%hh:%ii:%ss Uhr - %dd.%mm.%yyyy", CompileTime);
    // The rows are 20 pixels apart from y = 60, with a gap at y = 100 between 13 and 15. Some
    // controls reach past the window's width of 300, such as the links with 130 + 250 = 380. The
    // texts are Windows-1252 bytes, and the last one is split because the "e" after \xdf would be
    // read as a further hex digit.
    const std::vector<Expected> table = {
        {12, {10, 60, 300, 20}, "Programm:\t\tTarvisto"},
        {13, {10, 80, 250, 20}, "Version:\t\t\t" + VersionText},
        {15, {10, 120, 250, 20}, "Sprache:\t\tDeutsch"},
        {16, {10, 140, 250, 20}, "Kompilierung:\t\t" + compiled},
        {17, {10, 160, 250, 20}, "Hersteller:\t\tVelquist"},
        {18, {10, 180, 250, 20}, "Programmierbeginn:\t08.07.2007"},
        {19, {10, 200, 250, 20}, "Homepage:"},
        {20, {10, 220, 250, 20}, "E-Mail-Adresse:"},
        {21, {130, 200, 250, 20}, HomepageAddress},
        {22, {130, 220, 250, 20}, ReportAddress},
        {23,
         {190, 240, 100, 20},
         "Schlie\xdf"
         "en"},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.id);
        QWidget* control = tk::testing::Control(e.id);
        ASSERT_NE(control, nullptr);
        // Shows that the id was found in this window and not in the main window.
        EXPECT_EQ(control->window(), Info());
        EXPECT_EQ(control->geometry(), e.geometry);
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(ControlText(e.id), e.text);
    }
    // The gap in the numbering is intended: no control carries this id.
    EXPECT_EQ(tk::testing::Control(14), nullptr);
    QWidget* banner = tk::testing::Control(kInfoBanner);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->geometry(), QRect(0, 0, kBannerWidth, kBannerHeight));
    // The time shown is the build's own: a plausible moment, in the mask's shape.
    EXPECT_GT(CompileTime, 1577836800);  // 2020
    // The moment differs from build to build, so the lengths are compared: 8 characters of time, 7
    // of " Uhr - " and 10 of date make 25, which holds only if the fields are zero-padded.
    EXPECT_EQ(compiled.size(), std::string("13:37:08 Uhr - 19.10.2007").size());
}

TEST_F(InfoWindow, HasAFixedFrameWithoutBoxesOrSystemMenu) {
    OpenInfoWindow();
    const Qt::WindowFlags flags = Info()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(Info()->minimumSize(), QSize(300, 270));
    EXPECT_EQ(Info()->maximumSize(), QSize(300, 270));
    EXPECT_TRUE(Info()->isWindow());
    // Without a parent, Qt ties neither its lifetime nor its stacking to the main window.
    EXPECT_EQ(Info()->parentWidget(), nullptr);
}

// Each value starts at a tab stop, every eight average character widths after the label.
TEST_F(InfoWindow, TabsAdvanceToTheNextStandardStop) {
    OpenInfoWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Info()));
    struct Line {
        int id;
        const char* label;
        int tabs;
    };
    const Line lines[] = {{12, "Programm:", 2},   {13, "Version:", 3},
                          {15, "Sprache:", 2},    {16, "Kompilierung:", 2},
                          {17, "Hersteller:", 2}, {18, "Programmierbeginn:", 1}};
    for (const Line& line : lines) {
        SCOPED_TRACE(line.label);
        QWidget* control = tk::testing::Control(line.id);
        const QFontMetricsF metrics(control->font());
        // Kept as a fraction, as is the label width below; rounding before the tabs are applied
        // could add up to a pixel or choose another stop.
        const qreal stop = 8 * metrics.averageCharWidth();
        const int labelEnd = qCeil(metrics.horizontalAdvance(QString::fromUtf8(line.label)));
        qreal at = metrics.horizontalAdvance(QString::fromUtf8(line.label));
        // Each tab moves to the next stop, even from a position exactly on one. With stops every
        // 48 pixels, a label 60 wide and two tabs, the position goes from 60 to 96 and then to
        // 144, the third stop.
        for (int i = 0; i < line.tabs; ++i)
            at = (std::floor(at / stop) + 1) * stop;
        const int value = qFloor(at);
        // The dialog font lines every value up at the third stop, as the texts intend.
        EXPECT_EQ(value, qFloor(3 * stop));
        const QImage shot = Shot(line.id);
        // The far end of the top row, away from the text, supplies the background colour.
        const QRgb background = shot.pixel(shot.width() - 1, 0);
        // Antialiasing may tint the column just left of the value's origin.
        EXPECT_EQ(InkColumns(shot, labelEnd + 1, value - 1, background), 0);
        // Looks at five columns, from one left of the computed origin to three right of it.
        // Together with the empty gap before, this pins the value's start to a few pixels.
        EXPECT_GT(InkColumns(shot, value - 1, value + 4, background), 0);
    }
}

TEST_F(InfoWindow, MainWindowIsDisabledUntilSchliessen) {
    ASSERT_NO_FATAL_FAILURE(OpenWithShortcut());
    EXPECT_FALSE(Main()->isEnabled());
    std::vector<SeenEvent> ignored;
    ASSERT_NO_FATAL_FAILURE(ClickAndRun(kInfoCloseButton, ignored));
    EXPECT_TRUE(Main()->isEnabled());
    EXPECT_FALSE(tk::WindowExists(kInfoWindow));
    // The layer forgets the window at once, but the Qt widget may be deleted later from the event
    // loop, hence the wait.
    EXPECT_TRUE(WaitFor([] { return Info() == nullptr; }));
    EXPECT_EQ(tk::testing::Control(kInfoCloseButton), nullptr);
    EXPECT_EQ(Quit, 0);
}

TEST_F(InfoWindow, ReopeningBuildsAFreshWindow) {
    ASSERT_NO_FATAL_FAILURE(OpenWithShortcut());
    // A QPointer turns null when Qt deletes the widget, so the destruction can be observed without
    // touching freed memory.
    QPointer<QWidget> first = Info();
    QPointer<QWidget> firstLink = tk::testing::Control(kInfoHomepageLink);
    const std::string time = ControlText(16);
    std::vector<SeenEvent> ignored;
    ASSERT_NO_FATAL_FAILURE(ClickAndRun(kInfoCloseButton, ignored));
    EXPECT_TRUE(WaitFor([&] { return first.isNull() && firstLink.isNull(); }));

    // Goes through the main window again, which works only if closing the first window has enabled
    // it.
    ASSERT_NO_FATAL_FAILURE(OpenWithShortcut());
    EXPECT_FALSE(Main()->isEnabled());
    EXPECT_EQ(ControlText(16), time);
    EXPECT_EQ(ControlText(kInfoHomepageLink), HomepageAddress);
}

TEST_F(InfoWindow, OpeningWhileOpenReplacesTheWindow) {
    OpenInfoWindow();
    QPointer<QWidget> first = Info();
    OpenInfoWindow();
    EXPECT_TRUE(WaitFor([&] { return first.isNull(); }));
    ASSERT_NE(Info(), nullptr);
    // Counts what is on screen by title, since a lookup by id could not reveal a second window
    // left behind.
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Informationen") ++shown;
    EXPECT_EQ(shown, 1);
    // Replacing the first window must not leave the main window enabled, as closing it for good
    // does.
    EXPECT_FALSE(Main()->isEnabled());
}

TEST_F(InfoWindow, EscAndCtrlIDoNothingWhileItIsOpen) {
    ASSERT_NO_FATAL_FAILURE(OpenWithShortcut());
    QPointer<QWidget> window = Info();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Info()));
    QTest::keyClick(Info(), Qt::Key_Escape);
    QTest::keyClick(Info(), Qt::Key_I, Qt::ControlModifier);
    // The key is also sent to a child, because the focused control sees it before the window does.
    QTest::keyClick(tk::testing::Control(kInfoCloseButton), Qt::Key_Escape);
    std::vector<SeenEvent> codes;
    // The link's event marks the end of the queue: anything the three keys had raised would be
    // ahead of it and appear in `codes`.
    ASSERT_NO_FATAL_FAILURE(ClickAndRun(kInfoHomepageLink, codes));
    EXPECT_FALSE(Contains(codes, tk::kEventMenu));
    EXPECT_FALSE(Contains(codes, tk::kEventClose));
    EXPECT_EQ(Quit, 0);
    EXPECT_EQ(Info(), window.data());
    EXPECT_FALSE(Main()->isEnabled());
}

TEST_F(InfoWindow, IsCentredOverTheActiveWindow) {
    // The position of the main window, and whether centring over it would put the information
    // window left of or above the screen.
    struct Case {
        QPoint mainAt;
        bool xClamped, yClamped;
    };
    for (const Case& c : {Case{{180, 140}, false, false}, Case{{-260, 300}, true, false},
                          Case{{200, -250}, false, true}, Case{{-400, -400}, true, true}}) {
        SCOPED_TRACE(c.mainAt.x());
        Main()->move(c.mainAt);
        tk::SetForegroundWindow(kMainWindow);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
        // A move may be carried out later, and the expected position is computed from the frame as
        // it really stands.
        ASSERT_TRUE(WaitFor([&] { return Main()->frameGeometry().topLeft() == c.mainAt; }));
        const QRect outer = Main()->frameGeometry();
        OpenInfoWindow();
        const QRect info = Info()->frameGeometry();
        // For example, a frame at x = -260 that is 500 wide gives -260 + (500 - 300) / 2 = -160,
        // which is clamped to 0.
        const int x = outer.x() + (outer.width() - info.width()) / 2;
        const int y = outer.y() + (outer.height() - info.height()) / 2;
        // Tests the case itself: if the main window's size changed so much that the clamp no
        // longer came into play, this would fail rather than pass unnoticed.
        EXPECT_EQ(x < 0, c.xClamped);
        EXPECT_EQ(y < 0, c.yClamped);
        EXPECT_EQ(info.topLeft(), QPoint(std::max(x, 0), std::max(y, 0)));
        // The main window is disabled while this one is open and has to be usable for the next
        // case.
        CloseInfoWindow();
    }
}

TEST_F(InfoWindow, WithoutAnActiveWindowItOpensAtTheScreenCorner) {
    // Moved away from the corner, so that a window centred over the hidden one could not land at
    // 0, 0 by chance.
    Main()->move(300, 200);
    tk::HideWindow(kMainWindow);
    ASSERT_TRUE(WaitFor([] { return QApplication::activeWindow() == nullptr; }));
    OpenInfoWindow();
    EXPECT_EQ(Info()->frameGeometry().topLeft(), QPoint(0, 0));
}

TEST_F(InfoWindow, LinksTurnBlueUnderThePointerAndAreAlwaysUnderlined) {
    ASSERT_NO_FATAL_FAILURE(OpenWithShortcut());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Info()));
    // Moves go to the native window, so Qt itself works out which widget the pointer enters or
    // leaves.
    QWindow* handle = Info()->windowHandle();
    for (int id : {kInfoHomepageLink, kInfoMailLink}) {
        SCOPED_TRACE(id);
        QWidget* link = tk::testing::Control(id);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        const int textWidth =
            QFontMetrics(link->font()).horizontalAdvance(QString::fromUtf8(ControlText(id)));
        // The link control extends past the window's edge. At x = 130 there are 170 pixels to see,
        // so a text 220 wide is checked over 170.
        const int visible = std::min(textWidth, 300 - link->x());

        QTest::mouseMove(handle, QPoint(5, 5));
        ASSERT_TRUE(WaitFor([&] { return !FullRows(Shot(id), visible, kBlack).empty(); }));
        const std::vector<int> black = FullRows(Shot(id), visible, kBlack);
        // One row means that the underline is a single pixel thick and that no row of the letters
        // was mistaken for it.
        ASSERT_EQ(black.size(), 1u);
        const QFontMetrics metrics(link->font());
        // The line lies at or below the baseline and within the font's height: with an ascent of
        // 12 and a height of 15, rows 12 to 15 pass.
        EXPECT_GT(black[0], metrics.ascent() - 1);
        EXPECT_LT(black[0], metrics.height() + 1);
        // The line is as wide as the text and no wider.
        if (textWidth < 300 - link->x()) {
            // The first pixel after the text exists in the visible part only if the text ends
            // before the window's edge.
            EXPECT_NE(Shot(id).pixel(textWidth, black[0]), kBlack);
        }

        QTest::mouseMove(handle, link->mapTo(Info(), QPoint(20, 10)));
        ASSERT_TRUE(WaitFor([&] { return !FullRows(Shot(id), visible, kHover).empty(); }));
        // The underline must keep its row and change nothing but its colour.
        EXPECT_EQ(FullRows(Shot(id), visible, kHover), black);
        EXPECT_TRUE(FullRows(Shot(id), visible, kBlack).empty());

        QTest::mouseMove(handle, QPoint(5, 5));
        EXPECT_TRUE(WaitFor([&] { return FullRows(Shot(id), visible, kBlack) == black; }));
    }
}

// A dark desktop theme would hide black links, and the hover blue: they take the theme's text
// and link colours there.
TEST_F(InfoWindow, OnADarkThemeTheLinksTakeItsTextAndLinkColours) {
    const QRgb text = qRgb(0xee, 0xee, 0xec);
    const QRgb linkBlue = qRgb(0x35, 0x84, 0xe4);
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Link, linkBlue);
    // Keeps the palette from before the change and puts it back in the destructor, because a
    // failing ASSERT returns early and the application-wide palette would otherwise stay dark for
    // later tests.
    struct Restore {
        QPalette before = QApplication::palette();
        ~Restore() { QApplication::setPalette(before); }
    } restore;
    QApplication::setPalette(dark);

    ASSERT_NO_FATAL_FAILURE(OpenWithShortcut());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Info()));
    QWindow* handle = Info()->windowHandle();
    for (int id : {kInfoHomepageLink, kInfoMailLink}) {
        SCOPED_TRACE(id);
        QWidget* link = tk::testing::Control(id);
        const int textWidth =
            QFontMetrics(link->font()).horizontalAdvance(QString::fromUtf8(ControlText(id)));
        const int visible = std::min(textWidth, 300 - link->x());

        // Away from the links, where the pointer of an earlier window did not rest.
        QTest::mouseMove(handle, QPoint(6, 6));
        ASSERT_TRUE(WaitFor([&] { return !FullRows(Shot(id), visible, text).empty(); }));
        const std::vector<int> underline = FullRows(Shot(id), visible, text);
        EXPECT_TRUE(FullRows(Shot(id), visible, kBlack).empty());

        QTest::mouseMove(handle, link->mapTo(Info(), QPoint(20, 10)));
        ASSERT_TRUE(WaitFor([&] { return !FullRows(Shot(id), visible, linkBlue).empty(); }));
        EXPECT_EQ(FullRows(Shot(id), visible, linkBlue), underline);
        EXPECT_TRUE(FullRows(Shot(id), visible, kHover).empty());
    }
}

TEST_F(InfoWindow, LinksHandTheirAddressToTheDesktop) {
    ASSERT_NO_FATAL_FAILURE(OpenWithShortcut());
    std::vector<SeenEvent> ignored;
    ASSERT_NO_FATAL_FAILURE(ClickAndRun(kInfoHomepageLink, ignored));
    ASSERT_NO_FATAL_FAILURE(ClickAndRun(kInfoMailLink, ignored));
    // Waits for at least two addresses; the exact comparison below then also fails on a surplus
    // one, or on the wrong order.
    ASSERT_TRUE(WaitFor([] { return catcher.urls.size() >= 2; }));
    EXPECT_EQ(catcher.urls,
              (std::vector<std::string>{HomepageAddress, std::string("mailto:") + ReportAddress}));
    EXPECT_TRUE(tk::WindowExists(kInfoWindow));
    EXPECT_FALSE(Main()->isEnabled());
}

TEST_F(InfoWindow, OnlyALeftReleaseOverTheLinkRaisesAnEvent) {
    OpenInfoWindow();
    QWidget* link = tk::testing::Control(kInfoMailLink);
    QTest::mouseClick(link, Qt::RightButton);
    QTest::mousePress(link, Qt::LeftButton);
    // Released five pixels left of the link, so the press began on it but the click was not
    // completed there.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, 5));
    std::vector<SeenEvent> codes;
    // Clicking the other link gives the wait an event to end on. An event from the mail link would
    // have been queued earlier and counted below.
    ASSERT_NO_FATAL_FAILURE(ClickAndRun(kInfoHomepageLink, codes));
    EXPECT_EQ(std::count_if(codes.begin(), codes.end(),
                            [](const SeenEvent& e) { return e.control == kInfoMailLink; }),
              0);
    EXPECT_EQ(catcher.urls, std::vector<std::string>{HomepageAddress});
}

// The toolkit closes nothing itself; the loop ends the whole program.
TEST_F(InfoWindow, ACloseRequestEndsTheProgram) {
    OpenInfoWindow();
    Info()->close();
    // The close request is merely queued, so the window and its button can still be used for the
    // click below.
    EXPECT_TRUE(tk::WindowExists(kInfoWindow));
    std::vector<SeenEvent> codes;
    ASSERT_NO_FATAL_FAILURE(ClickAndRun(kInfoCloseButton, codes));
    EXPECT_TRUE(Contains(codes, tk::kEventClose));
    EXPECT_EQ(Quit, 1);
}

}  // namespace

#include "info_window_test.moc"
