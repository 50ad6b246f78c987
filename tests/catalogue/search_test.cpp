// SPDX-License-Identifier: GPL-3.0-or-later
// RunSearch on the real main window, driven by typing into the search field and dispatched
// through the program's event handling; colours are read from the list's painted pixels.
#include "catalogue/search.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "catalogue_window.h"
#include "core/detail.h"
#include "core/status_bar_widget.h"
#include "list_rows.h"
#include "program/ids.h"
#include "program/program.h"
#include "tk/controls.h"
#include "tk/events.h"
#include "tk/status_bar.h"
#include "tk/testing.h"
#include "ui/main_window.h"

namespace {

// Marks the end of the queue for `RunQueuedEvents`. It must differ from all event codes the
// program uses, or the loop would stop early and leave that event undispatched.
constexpr int32_t kSentinel = 99999;

// Checks up to 200 times with 10 ms between, about two seconds in all. `qWait` keeps Qt's events
// running meanwhile, and the last call of `condition` takes in what happened during the final
// wait.
template <typename Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 200 && !condition(); ++i)
        QTest::qWait(10);
    return condition();
}

// Hands every queued event to the program, the way its loop does, until the queue is empty.
void RunQueuedEvents() {
    // Queued behind what is already waiting, so `WaitEvent` has something to return even if no
    // event was pending.
    tk::detail::PostEvent({.code = kSentinel});
    for (;;) {
        // The global is set before dispatching, so code that reads it while handling the event
        // sees the same value as the argument.
        CurrentEventCode = tk::WaitEvent();
        if (CurrentEventCode == kSentinel) break;
        DispatchEvent(CurrentEventCode);
    }
}

QLineEdit* SearchField() {
    // Gives null if the control is not a line edit.
    return qobject_cast<QLineEdit*>(tk::testing::Control(kSearchField));
}
QTableView* List() {
    return tk::testing::List(kAbbreviationList);
}

// Types into the search field as the user does; QTest knows no key for non-ASCII characters.
void Type(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(SearchField(), QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, SearchField(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    // The events are handled only after the last character. A test that wants a search after each
    // character calls `Type` once for each.
    RunQueuedEvents();
}

void Backspace() {
    QTest::keyClick(SearchField(), Qt::Key_Backspace);
    RunQueuedEvents();
}

std::string StatusText(int field) {
    // An unchecked cast: it relies on the status bar being a `StatusBarWidget`.
    auto* bar = static_cast<tk::detail::StatusBarWidget*>(tk::testing::StatusBar(kStatusBar));
    return bar->field(field)->text().toStdString();
}

int ScrollValue() {
    return List()->verticalScrollBar()->value();
}

// `Other` also covers a row whose two cells are painted differently.
enum class Look { Highlighted, Plain, Other };

// How a visible row is painted: white text on blue, black text on white, or anything else.
Look PaintedLook(const QImage& image, int row) {
    const QAbstractItemModel* model = List()->model();
    Look look = Look::Other;
    for (int column = 0; column < 2; ++column) {
        const QRect cell = List()->visualRect(model->index(row, column));
        // A single pixel near the right edge stands for the background. If a glyph or a grid line
        // lay there, the cell would count as `Other`.
        const QRgb background = image.pixel(cell.right() - 2, cell.center().y());
        bool white = false, dark = false;
        // The outermost pixels are left out so that lines between the cells do not count as text.
        for (int x = cell.left() + 1; x < cell.right() - 1; ++x) {
            for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y) {
                const QRgb p = image.pixel(x, y);
                // The limits leave room for smoothed glyph edges. Pure blue (0, 0, 255) passes
                // neither test, so a blue background alone is not mistaken for text.
                if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200) white = true;
                if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60) dark = true;
            }
        }
        Look cellLook = Look::Other;
        // Dark pixels rule out `Highlighted`, but white ones cannot rule out `Plain`, because a
        // white background sets `white` itself.
        if (background == qRgb(0, 0, 255) && white && !dark) cellLook = Look::Highlighted;
        if (background == qRgb(255, 255, 255) && dark) cellLook = Look::Plain;
        // The first column sets the look of the row; the second must confirm it.
        if (column == 0)
            look = cellLook;
        else if (cellLook != look)
            return Look::Other;
    }
    return look;
}

// Every row must be on screen: the rows painted white on blue.
std::set<int> HighlightedRows() {
    QTableView* list = List();
    // Grabbing the viewport gives the image the same coordinates as `visualRect`. In RGB32 each
    // pixel reads as opaque, as the values of `qRgb` are, so `PaintedLook` can compare them
    // directly.
    const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::set<int> rows;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        const QRect cell = list->visualRect(list->model()->index(r, 1));
        // A row outside the viewport has no pixels in the image that could be judged.
        EXPECT_TRUE(list->viewport()->rect().contains(cell)) << "row " << r << " not on screen";
        const Look look = PaintedLook(image, r);
        EXPECT_NE(look, Look::Other) << "row " << r;
        if (look == Look::Highlighted) rows.insert(r);
    }
    return rows;
}

// The tests name these entries by their position, counted from 0: 8 is the one with the capital Ä,
// 12 the one with blanks around it. Inserting an entry in the middle shifts the expected sets.
const char* const kCatalogue[][2] = {
    {"CPU", "Zentraleinheit"},
    {"CPU-Cache", "Zwischenspeicher"},
    {"cpu", "klein geschrieben"},
    {"Cpu", "gemischt"},
    {"PC", "Personal Computer"},
    {"ACPI", "Energieverwaltung"},
    {"WLAN (Funk)", "Drahtloses Netz"},
    {"RAM", "Arbeitsspeicher"},
    {"\xC4Z", "\xC4rztezentrum"},
    {"\xE4z", "klein"},
    {"MA\xDF", "Ma\xDF"},
    {"CPUCPU", "doppelt"},
    {" CPU ", "mit Leerzeichen"},
    {"C?", "Fragezeichen"},
};

class SearchTest : public CatalogueWindowTest {
  protected:
    // The program's main window with its controls and status bar, and `rows` in the list.
    void OpenMainWindowWith(const std::vector<std::string>& rows) {
        // The window is closed and opened again so that it gets the program's own controls and
        // status bar, which are added in this order before texts and rows are set.
        tk::CloseWindow(kMainWindow);
        ASSERT_TRUE(OpenMainWindow());
        AddMainControls();
        CreateStatusBar();
        tk::StatusBarSetText(kStatusBar, 0, "Status: Fertig");
        // None of the lists used here has 7 rows, so a count written by the search would be
        // noticed.
        tk::StatusBarSetText(kStatusBar, 1, "Anzahl: 7 Abkürzungen");
        for (const std::string& row : rows)
            testsupport::AddRow(kAbbreviationList, row);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tk::testing::Window(kMainWindow)));
        // Events caused by opening the window are used up here and cannot mix with those of the
        // test.
        RunQueuedEvents();
        QApplication::processEvents();
    }

    // The test catalogue, with a list tall enough to show every row.
    void OpenWithCatalogue() {
        std::vector<std::string> rows;
        // A newline separates the abbreviation from the description in the text of a row.
        for (const auto& entry : kCatalogue)
            rows.push_back(std::string(entry[0]) + "\n" + entry[1]);
        OpenMainWindowWith(rows);
        // Only the height changes. `HighlightedRows` needs all 14 rows on screen at once.
        tk::ResizeControl(kAbbreviationList, tk::kKeep, tk::kKeep, tk::kKeep, 400);
        QApplication::processEvents();
    }

    // 200 rows; those in `matches` have an X in their abbreviation.
    void OpenWithLongList(const std::set<int>& matches) {
        std::vector<std::string> rows;
        // Gives texts such as "X20" or "R21"; a typed "x" is searched as "X" and so finds just the
        // rows in `matches`.
        for (int r = 0; r < 200; ++r)
            rows.push_back((matches.count(r) ? "X" : "R") + std::to_string(r) + "\nZeile");
        OpenMainWindowWith(rows);
        // The scroll bar has no range until the rows are laid out, and a value set before that
        // would be cut back to 0.
        ASSERT_TRUE(WaitFor([] { return List()->verticalScrollBar()->maximum() > 0; }));
    }

    // The scroll tests count in pixels: row r reaches from r * RowHeight() to (r + 1) *
    // RowHeight().
    static int RowHeight() { return List()->verticalHeader()->defaultSectionSize(); }
    static int ViewportHeight() { return List()->viewport()->height(); }
};

TEST_F(SearchTest, BeforeTheFirstSearchCellsHaveNoColourOfTheirOwn) {
    OpenWithCatalogue();
    const QAbstractItemModel* model = List()->model();
    // An invalid value means that the model names no colour and the view uses its own.
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::ForegroundRole).isValid());
}

TEST_F(SearchTest, TypingCThenCpThenCpuRunsThreeSearches) {
    OpenWithCatalogue();
    Type("c");
    // The typed text is upper-cased, the cells are not. "C" is thus in "Cpu" (3) and "PC" (4) but
    // not in "cpu" (2). "CP" then drops "Cpu", "PC" and "C?", and "CPU" drops "ACPI" (5).
    EXPECT_EQ(HighlightedRows(), (std::set<int>{0, 1, 3, 4, 5, 11, 12, 13}));
    EXPECT_EQ(StatusText(0), "Status: Fertig");
    Type("p");
    EXPECT_EQ(HighlightedRows(), (std::set<int>{0, 1, 5, 11, 12}));
    Type("u");
    EXPECT_EQ(HighlightedRows(), (std::set<int>{0, 1, 11, 12}));
    EXPECT_EQ(StatusText(0), "Status: Fertig");
    EXPECT_EQ(StatusText(1), "Anzahl: 7 Abkürzungen");
}

TEST_F(SearchTest, DeletingTheLastCharacterLeavesEveryRowBlackOnWhite) {
    OpenWithCatalogue();
    Type("c");
    // Makes sure that something was highlighted, or the empty set after the backspace would prove
    // nothing.
    ASSERT_FALSE(HighlightedRows().empty());
    Backspace();
    EXPECT_EQ(SearchField()->text(), "");
    EXPECT_EQ(HighlightedRows(), std::set<int>{});
    // Now the colours are the list's own, set explicitly.
    const QAbstractItemModel* model = List()->model();
    EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QBrush>().color(),
              QColor(255, 255, 255));
    EXPECT_EQ(StatusText(0), "Status: Fertig");
}

TEST_F(SearchTest, TextsThatMatchByTheByteRules) {
    struct Case {
        QString typed;
        std::set<int> rows;
    };
    const Case cases[] = {
        {"arbeit", {}},                  // only in a description
        {QString::fromUtf8("ä"), {8}},   // finds Ä, not ä
        {QString::fromUtf8("ÿ"), {10}},  // finds ß
        {QString::fromUtf8("ß"), {10}},
        {" cpu", {12}},  // blanks count
        {"cpu ", {12}},
        {"wlan", {6}},
        {QString::fromUtf8("cΩ"), {}},  // Ω is no Windows-1252 character: nothing matches
        {QString::fromUtf8("Ω"), {}},
    };
    OpenWithCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Emptying the field and handling its events first lets each case start without the
        // highlighting of the one before.
        SearchField()->clear();
        RunQueuedEvents();
        Type(c.typed);
        EXPECT_EQ(HighlightedRows(), c.rows);
    }
}

TEST_F(SearchTest, SelectionFocusColumnsAndCountStayAsTheyWere) {
    OpenWithCatalogue();
    QTableView* list = List();
    // Row 4 is "PC", which matches "c" but not "cp", so its colours change twice while it is
    // selected.
    list->selectionModel()->select(list->model()->index(4, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    SearchField()->setFocus();
    QApplication::processEvents();
    // Whatever widget has the focus now must still have it after the three searches.
    QWidget* focus = QApplication::focusWidget();
    for (const char* text : {"c", "p", "u"})
        Type(text);
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 4);
    EXPECT_EQ(QApplication::focusWidget(), focus);
    EXPECT_EQ(list->columnWidth(0), 100);
    EXPECT_EQ(list->columnWidth(1), 290);
    EXPECT_EQ(StatusText(1), "Anzahl: 7 Abkürzungen");
}

TEST_F(SearchTest, EmptyCatalogueOnlyWritesStatusField0) {
    OpenMainWindowWith({});
    // A text that the search has to replace; with "Status: Fertig" already there, a search that
    // did nothing would go unnoticed.
    tk::StatusBarSetText(kStatusBar, 0, "Status: Laden");
    Type("c");
    EXPECT_EQ(StatusText(0), "Status: Fertig");
    EXPECT_EQ(StatusText(1), "Anzahl: 7 Abkürzungen");
    EXPECT_EQ(List()->model()->rowCount(), 0);
}

TEST_F(SearchTest, EndsShowingTheLastMatchAndSuchenScrollsThereAgain) {
    OpenWithLongList({20, 150});
    Type("x");
    // Row 150 ends at 151 * RowHeight(), and scrolling down stops when that edge meets the bottom
    // of the view. With rows of 20 pixels and a view of 200 that is 3020 - 200 = 2820.
    const int expected = 151 * RowHeight() - ViewportHeight();
    EXPECT_EQ(ScrollValue(), expected);
    // Scrolls away without changing the search text, so only the button can bring the match back.
    List()->verticalScrollBar()->setValue(0);
    QTest::mouseClick(tk::testing::Control(kSearchButton), Qt::LeftButton);
    RunQueuedEvents();
    EXPECT_EQ(ScrollValue(), expected);
    const QImage image = List()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PaintedLook(image, 150), Look::Highlighted);
    EXPECT_EQ(PaintedLook(image, 149), Look::Plain);
}

TEST_F(SearchTest, ARowThatIsPartlyVisibleDoesNotScroll) {
    OpenWithLongList({100});
    // Three pixel rows of row 100 show at the bottom edge.
    const int start = 100 * RowHeight() - ViewportHeight() + 3;
    List()->verticalScrollBar()->setValue(start);
    Type("x");
    EXPECT_EQ(ScrollValue(), start);
}

TEST_F(SearchTest, AnEarlierMatchAboveTheViewScrollsBeforeALaterOne) {
    OpenWithLongList({10, 52});
    // Row 52 is in view, row 10 above it: bringing 10 into view puts 52 below the view.
    const int start = 52 * RowHeight() - 5;
    List()->verticalScrollBar()->setValue(start);
    Type("x");
    EXPECT_EQ(ScrollValue(), 53 * RowHeight() - ViewportHeight());
    // Makes sure the expected position differs from the start, so the check above cannot pass
    // without scrolling.
    EXPECT_NE(ScrollValue(), start);
}

TEST_F(SearchTest, NoMatchLeavesTheScrollPosition) {
    OpenWithLongList({10});
    // An arbitrary position away from both a row's edge and the top, so that any scrolling would
    // show.
    List()->verticalScrollBar()->setValue(1234);
    Type("qq");
    EXPECT_EQ(ScrollValue(), 1234);
}

TEST_F(SearchTest, FocusEventsOfTheSearchFieldRunNoSearch) {
    OpenWithCatalogue();
    // A search would turn this into "Status: Fertig", as it does with an empty catalogue.
    tk::StatusBarSetText(kStatusBar, 0, "Status: Laden");
    // The event is posted by hand, so the test does not depend on the window really receiving the
    // focus.
    tk::detail::PostEvent(
        {.code = tk::kEventControl, .control = kSearchField, .type = tk::kControlFocusIn});
    RunQueuedEvents();
    EXPECT_EQ(StatusText(0), "Status: Laden");
}

}  // namespace
