// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "core/control_widgets.h"
#include "core/detail.h"
#include "qt_test_app.h"
#include "tk/controls.h"
#include "tk/events.h"
#include "tk/pictures.h"
#include "tk/testing.h"
#include "tk/windows.h"

namespace {

using testapp::CountEvents;
using testapp::TakeEvents;

// Creates controls by id in a real window, drives them with Qt's test input, and checks both the
// widgets and the events that reach the layer's queue. Most checks look the widget up through
// tk::testing::Control and cast it to its Qt class, which ties them to the widget type behind a
// control. The fixture waits until the window is active, because keyboard focus only takes effect
// there, and clears the queue so that event totals start at zero. Tests that measure text paint a
// control into an image and compare where the ink begins. Windows, pictures and events are cleared
// after a test, so ids can be used again in the next one.
class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testapp::EnsureApplication();
        ASSERT_TRUE(tk::OpenWindow(0, tk::WindowStyle::Sizable, 500, 290, "Tarvisto"));
        window_ = tk::testing::Window(0);
        ASSERT_TRUE(testapp::WaitActive(window_));
        TakeEvents();
    }
    void TearDown() override {
        tk::CloseAllWindows();
        tk::ReleaseAllPictures();
        TakeEvents();
    }

    QWidget* window_ = nullptr;
};

TEST_F(ControlsTest, ControlsSitWhereTheyAreCreated) {
    tk::AddGroupFrame(1, 10, 10, 480, 70, "Suchen");
    tk::AddStaticText(3, 60, 30, 400, 20, "Schreiben Sie");
    tk::AddEditField(5, 120, 50, 100, 20);
    tk::AddButton(6, 230, 50, 100, 20, "Suchen");
    EXPECT_EQ(tk::testing::Control(1)->geometry(), QRect(10, 10, 480, 70));
    EXPECT_EQ(tk::testing::Control(3)->geometry(), QRect(60, 30, 400, 20));
    EXPECT_EQ(tk::testing::Control(5)->geometry(), QRect(120, 50, 100, 20));
    EXPECT_EQ(tk::testing::Control(6)->geometry(), QRect(230, 50, 100, 20));
    // The four ids are four kinds of control, so visibility and the dialog font are checked for
    // frame, text, edit field and button alike.
    for (int id : {1, 3, 5, 6}) {
        EXPECT_TRUE(tk::testing::Control(id)->isVisible()) << id;
        EXPECT_EQ(tk::testing::Control(id)->font(), tk::detail::DialogFont()) << id;
    }
    EXPECT_EQ(qobject_cast<QGroupBox*>(tk::testing::Control(1))->title(), "Suchen");
}

// One call of ResizeControl with the geometry it must leave behind. The name becomes part of the
// test's name, so it has to be unique and made of letters and digits.
struct ResizeCase {
    const char* name;
    int x, y, width, height;
    QRect expected;
};

// Names the case in test listings.
void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResizeControlTest : public ControlsTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeControlTest, KeepsWhatIsNotGiven) {
    // The expected rectangles of all cases start from this geometry, 10, 90, 480, 150. Changing it
    // means changing the cases too.
    tk::AddGroupFrame(7, 10, 90, 480, 150, "Abkürzungen");
    const auto& c = GetParam();
    tk::ResizeControl(7, c.x, c.y, c.width, c.height);
    EXPECT_EQ(tk::testing::Control(7)->geometry(), c.expected);
}

// Short form for the table below: an argument with this value leaves that part of the geometry as
// it was.
constexpr int K = tk::kKeep;
// In LeftAndHeight, 20 and 40 replace the left edge and the height, while 90 and 480 stay, which
// gives 20, 90, 480, 40. TopOnly shows that 0 is a real position and not a sign to keep the old
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeControlTest,
    ::testing::Values(ResizeCase{"WidthAndHeight", K, K, 680, 250, QRect(10, 90, 680, 250)},
                      ResizeCase{"WidthOnly", K, K, 300, K, QRect(10, 90, 300, 150)},
                      ResizeCase{"NothingChanges", K, K, K, K, QRect(10, 90, 480, 150)},
                      ResizeCase{"LeftAndHeight", 20, K, K, 40, QRect(20, 90, 480, 40)},
                      ResizeCase{"TopOnly", K, 0, K, K, QRect(10, 0, 480, 150)},
                      // A formula below zero on a tiny window gives an empty control.
                      ResizeCase{"BelowZeroIsEmpty", K, K, -30, -5, QRect(10, 90, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, EditFieldReportsTextChangesAndFocus) {
    tk::AddEditField(5, 120, 50, 100, 20);
    tk::AddButton(6, 230, 50, 100, 20, "Suchen");
    auto* edit = qobject_cast<QLineEdit*>(tk::testing::Control(5));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->hasFrame());
    EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);

    edit->setFocus();
    // Two characters are typed, and the field reports a change for each of them.
    QTest::keyClicks(edit, "ab");
    // Moving the focus to the button is what makes the field report the loss of it.
    tk::testing::Control(6)->setFocus();
    const auto events = TakeEvents();
    EXPECT_EQ(CountEvents(events, tk::kEventControl, 5, tk::kControlFocusIn), 1);
    EXPECT_EQ(CountEvents(events, tk::kEventControl, 5, tk::kControlTextChanged), 2);
    EXPECT_EQ(CountEvents(events, tk::kEventControl, 5, tk::kControlFocusOut), 1);
    // One focus-in, two changes and one focus-out make four, so the button must add no event for
    // gaining the focus. The two checks after this fix the order: focus-in first, focus-out last.
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(events.front().type, tk::kControlFocusIn);
    EXPECT_EQ(events.back().type, tk::kControlFocusOut);
}

TEST_F(ControlsTest, EditFieldHasNoLengthLimit) {
    tk::AddEditField(5, 120, 50, 100, 20);
    auto* edit = qobject_cast<QLineEdit*>(tk::testing::Control(5));
    // QLineEdit cuts text at 32767 characters unless its maximum is raised, so 100000 would come
    // back shortened if the layer left the default in place.
    edit->setText(QString(100000, QLatin1Char('x')));
    EXPECT_EQ(edit->text().size(), 100000);
}

TEST_F(ControlsTest, ButtonReportsEachPress) {
    tk::AddButton(6, 230, 50, 100, 20, "Suchen");
    // Two quick clicks must stay two events; they may not be merged into one.
    QTest::mouseClick(tk::testing::Control(6), Qt::LeftButton);
    QTest::mouseClick(tk::testing::Control(6), Qt::LeftButton);
    const auto events = TakeEvents();
    EXPECT_EQ(CountEvents(events, tk::kEventControl, 6, tk::kControlClicked), 2);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ControlsTest, AmpersandIsShownAndReadBackAsItStands) {
    tk::AddButton(6, 10, 10, 100, 20, "A&B");
    tk::AddGroupFrame(1, 10, 40, 100, 50, "C&D");
    // Qt reads a single ampersand in a button or group title as the mark of a shortcut letter and
    // hides it. The widget therefore holds it doubled, and reading the control's text has to undo
    // that.
    EXPECT_EQ(qobject_cast<QPushButton*>(tk::testing::Control(6))->text(), "A&&B");
    EXPECT_EQ(qobject_cast<QGroupBox*>(tk::testing::Control(1))->title(), "C&&D");
    std::string text;
    EXPECT_TRUE(tk::ControlTextWindows1252(6, text));
    EXPECT_EQ(text, "A&B");
}

TEST_F(ControlsTest, ControlTextInWindows1252) {
    tk::AddEditField(5, 120, 50, 100, 20);
    auto* edit = qobject_cast<QLineEdit*>(tk::testing::Control(5));
    // The string starts with old content to show that an empty field overwrites it.
    std::string text = "stale";
    EXPECT_TRUE(tk::ControlTextWindows1252(5, text));
    EXPECT_EQ(text, "");

    edit->setText(QString::fromUtf8("Grüße €"));
    EXPECT_TRUE(tk::ControlTextWindows1252(5, text));
    // In Windows-1252 ü is FC, ß is DF and € is 80. The e is written as \x65 because a plain e
    // after \xDF would be read as another hex digit of that escape.
    EXPECT_EQ(text, "Gr\xFC\xDF\x65 \x80");

    edit->setText(QString::fromUtf8("a中b"));
    // The Chinese character has no Windows-1252 byte. It is left out, the rest still arrives as
    // "ab", and the false result tells the caller that something was lost.
    EXPECT_FALSE(tk::ControlTextWindows1252(5, text));
    EXPECT_EQ(text, "ab");

    tk::AddStaticText(4, 60, 50, 50, 20, "Suchwort:");
    EXPECT_TRUE(tk::ControlTextWindows1252(4, text));
    EXPECT_EQ(text, "Suchwort:");
    // An id without a control counts as empty text and not as a failure: the result is true and
    // the old content is cleared.
    EXPECT_TRUE(tk::ControlTextWindows1252(99, text));
    EXPECT_EQ(text, "");
}

TEST_F(ControlsTest, AnIdCreatedAgainReplacesItsControl) {
    tk::AddButton(6, 10, 10, 100, 20, "Eins");
    // QPointer turns null when its widget is destroyed, so the check below shows that the old
    // button is already gone when the second AddButton returns.
    QPointer<QWidget> first = tk::testing::Control(6);
    tk::AddButton(6, 10, 40, 100, 20, "Zwei");
    EXPECT_FALSE(first);
    EXPECT_EQ(tk::testing::Control(6)->geometry().y(), 40);
}

TEST_F(ControlsTest, ControlsGoIntoTheWindowOpenedLast) {
    ASSERT_TRUE(tk::OpenWindow(1, tk::WindowStyle::Fixed, 300, 270, "Informationen"));
    tk::AddStaticText(12, 10, 60, 300, 20, "Programm:\t\tTarvisto");
    // AddStaticText names no window, so the one opened last has to receive the control, although
    // window 0 is still open.
    EXPECT_EQ(tk::testing::Control(12)->window(), tk::testing::Window(1));
}

// Paints a static text on white and returns where its ink starts.
int InkStart(const char* text) {
    // Reuses id 40, which replaces the control of the call before. A pointer to the earlier label
    // must not be used after this.
    tk::AddStaticText(40, 0, 0, 300, 20, text);
    QWidget* label = tk::testing::Control(40);
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground keeps the label from painting its own background,
    // so the white fill stays and only the text counts as ink.
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return testapp::LeftmostInk(image);
}

TEST_F(ControlsTest, StaticTextTabsAdvanceToStopsOfEightAverageCharacterWidths) {
    // Measures where a bare X begins, including the small gap in front of the glyph. Later results
    // differ from it only by the distance the tabs add.
    const int plain = InkStart("X");
    ASSERT_GE(plain, 0);
    auto* label = qobject_cast<tk::detail::StaticText*>(tk::testing::Control(40));
    ASSERT_NE(label, nullptr);
    const qreal stop = 8 * QFontMetricsF(label->font()).averageCharWidth();
    ASSERT_GT(stop, 0);
    EXPECT_EQ(label->tabStopDistance(), stop);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    // Each InkStart makes control 40 anew, so `label` is gone from here on.
    label = nullptr;
    // Stops may fall between pixels.
    EXPECT_NEAR(InkStart("\tX"), plain + stop, 1.0);
    EXPECT_NEAR(InkStart("\t\tX"), plain + 2 * stop, 1.0);
    // Text shorter than one stop still ends at the same stop.
    EXPECT_NEAR(InkStart("   \tX"), plain + stop, 1.0);
}

TEST_F(ControlsTest, ControlsUseTheDialogFontWhoseAverageCharacterIsFivePixels) {
    tk::AddStaticText(40, 0, 0, 300, 20, "Suchwort:");
    const QFont font = tk::testing::Control(40)->font();
    // The bound is an upper one: the average width may be below 5 pixels but not above. The family
    // has to remain the application's.
    EXPECT_LE(QFontMetricsF(font).averageCharWidth(), 5.0);
    EXPECT_EQ(font.family(), QApplication::font().family());
}

TEST_F(ControlsTest, StaticTextIsPlainText) {
    // Read as markup, the string would show a bold ampersand. As plain text it begins with "<", so
    // its ink must start in the same column as that of a lone "<".
    EXPECT_EQ(InkStart("<b>&amp;</b>"), InkStart("<"));
    auto* label = qobject_cast<tk::detail::StaticText*>(tk::testing::Control(40));
    EXPECT_EQ(label->text(), "<b>&amp;</b>");
}

TEST_F(ControlsTest, PictureWithoutAPictureIsEmpty) {
    // Nothing was loaded under picture id 3, so the control keeps its position and gets no size.
    tk::AddPicture(2, 20, 30, 3);
    EXPECT_EQ(tk::testing::Control(2)->geometry(), QRect(20, 30, 0, 0));
}

}  // namespace

namespace {

TEST_F(ControlsTest, TabMovesThroughTheFocusableControlsInCreationOrderAndWraps) {
    tk::AddGroupFrame(1, 10, 10, 480, 70, "Suchen");
    tk::AddStaticText(4, 60, 50, 50, 20, "Suchwort:");
    tk::AddEditField(5, 120, 50, 100, 20);
    tk::AddButton(6, 230, 50, 100, 20, "Suchen");
    tk::AddEditField(8, 60, 130, 100, 20);
    QWidget* edit = tk::testing::Control(5);
    edit->setFocus();
    // Starting from field 5, Tab goes to 6 and 8, wraps to 5 and reaches 6 again. Frame 1 and text
    // 4 are passed over because they take no focus. Backtab then runs the same ring in reverse,
    // from 6 to 5 and round to 8.
    const int order[] = {6, 8, 5, 6};
    for (int id : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), tk::testing::Control(id)) << id;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), tk::testing::Control(8));
}

}  // namespace
