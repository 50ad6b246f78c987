// SPDX-License-Identifier: GPL-3.0-or-later
// The report list through the layer's functions, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "core/detail.h"
#include "list/scroll_rule.h"
#include "list_rows.h"
#include "tk/application.h"
#include "tk/events.h"
#include "tk/list.h"
#include "tk/testing.h"
#include "tk/windows.h"

namespace {

// Calls the layer's list functions and compares the result with Qt's model, the view and painted
// pixels. The layer collects added rows, colour changes and scroll requests and hands them to Qt
// when the event wait runs. Tests therefore look at the state before WaitForQueuedEvents, where
// nothing may have reached Qt yet, and again after it. SetUp opens a new window with an empty list
// for each test, and AddRows fills it and passes the rows on at once.
constexpr int kWindow = 0;
constexpr int kList = 8;
// Has to differ from the event codes of the layer, or the loop below would stop at a real event
// and leave the rest queued.
constexpr int32_t kSentinel = 99999;

// Runs the layer's wait as the program's loop does and returns the control events it handed
// out; the sentinel posted first keeps the wait from blocking.
std::vector<std::pair<int, int>> WaitForQueuedEvents() {
    // Events already queued lie ahead of the sentinel and are all taken out before it comes back.
    // The wait is also what makes the layer pass its collected changes to Qt, so tests call this
    // for that effect alone.
    tk::detail::PostEvent({.code = kSentinel});
    std::vector<std::pair<int, int>> events;
    for (;;) {
        const int32_t code = tk::WaitEvent();
        if (code == kSentinel) return events;
        // Other events are dropped. The id and type belong to the current event and must be read
        // before the next wait.
        if (code == tk::kEventControl) events.emplace_back(tk::EventControlId(), tk::EventType());
    }
}

// Looked up on each call, because the list is a new widget in every test.
QTableView* View() {
    return tk::testing::List(kList);
}

// Grabs the viewport without frame and header, so positions from visualRect can be used directly
// as image coordinates.
QImage Painted() {
    return View()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A pixel of the cell's background, clear of its text and of the grid.
QRgb CellBackground(const QImage& image, int row, int column) {
    const QRect cell = View()->visualRect(View()->model()->index(row, column));
    // Two pixels in from the right edge. The row must be scrolled into view, or the point lies
    // outside the image.
    return image.pixel(cell.right() - 2, cell.center().y());
}

class ListTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "list_widget_test";
        static char* argv[] = {name, nullptr};
        tk::Init(argc, argv);
    }
    static void TearDownTestSuite() { tk::CloseAllWindows(); }

    void SetUp() override {
        // Closing the previous test's window discards its rows, colours, selection and scroll
        // position together.
        tk::CloseWindow(kWindow);
        tk::OpenWindow(kWindow, tk::WindowStyle::Sizable, 500, 290, "Liste");
        // The columns take 100 + 290 = 390 of the 420 pixels, which leaves 30 for the frame and a
        // vertical scroll bar.
        tk::AddList(kList, 60, 130, 420, 100, "Abkürzung", 100);
        tk::ListAddColumn(kList, "Beschreibung", 290);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tk::testing::Window(kWindow)));
    }

    static void AddRows(int count) {
        for (int r = 0; r < count; ++r)
            tk::ListAddRowCells(kList, "R" + std::to_string(r), "Zeile " + std::to_string(r));
        // Passes the rows to Qt and drops any events. Tests that examine this step add their rows
        // themselves.
        WaitForQueuedEvents();
        QApplication::processEvents();
    }
};

TEST_F(ListTest, IsAReportListWithTwoFixedColumns) {
    QTableView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(tk::testing::Control(kList), view);
    EXPECT_EQ(view->geometry(), QRect(60, 130, 420, 100));
    const QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Abkürzung"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Beschreibung");
    EXPECT_EQ(view->columnWidth(0), 100);
    EXPECT_EQ(view->columnWidth(1), 290);
    EXPECT_FALSE(view->verticalHeader()->isVisible());
    EXPECT_EQ(view->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_FALSE(view->horizontalHeader()->sectionsClickable());
    EXPECT_FALSE(view->isSortingEnabled());
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(view->showGrid());
    EXPECT_EQ(view->frameShadow(), QFrame::Sunken);
    // Later tests place the scroll bar in the middle of a row, which needs its values to be pixels
    // and not rows.
    EXPECT_EQ(view->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(view->tabKeyNavigation());  // Tab leaves the list for the next control
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(ListTest, CellsAreKeptAsGivenAndShownFromWindows1252) {
    // Windows-1252 bytes: 0x80 is the euro sign and 0xE4 is ä. The layer returns them unchanged,
    // while the model converts them to Unicode for display.
    tk::ListAddRowCells(kList, "\x80 \xE4",
                        "Gr\xF6\xDF"
                        "e");
    tk::ListAddRowCells(kList, "ohne", "");
    EXPECT_EQ(tk::ListRowCount(kList), 2);
    EXPECT_EQ(testsupport::CellText(kList, 0, 1),
              "Gr\xF6\xDF"
              "e");
    EXPECT_EQ(testsupport::CellText(kList, 1, 1), "");
    // A row past the end reads as empty text, just like the empty cell above it, so the text alone
    // cannot tell the two apart.
    EXPECT_EQ(testsupport::CellText(kList, 2, 0), "");
    const QAbstractItemModel* model = View()->model();
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QString::fromUtf8("€ ä"));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QString::fromUtf8("Größe"));
}

TEST_F(ListTest, AVeryLongCellIsShownByItsStart) {
    // 50 MiB in one cell. The layer keeps all of it, while the model gives Qt a piece of between
    // 1000 and 10000 characters, so painting does not have to lay out the whole text.
    const std::string cell(50u << 20, 'A');
    tk::ListAddRowCells(kList, cell, "kurz");
    EXPECT_EQ(testsupport::CellText(kList, 0, 0).size(), 50u << 20);
    const QAbstractItemModel* model = View()->model();
    const QString shown = model->data(model->index(0, 0)).toString();
    EXPECT_GT(shown.size(), 1000);
    EXPECT_LT(shown.size(), 10000);
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), "kurz");
}

TEST_F(ListTest, RowsReachQtInOneInsertionWhenTheLoopWaits) {
    QSignalSpy inserted(View()->model(), &QAbstractItemModel::rowsInserted);
    for (int r = 0; r < 1000; ++r)
        tk::ListAddRowCells(kList, "a", "b");
    // The layer counts the rows at once, although Qt has not heard of them yet.
    EXPECT_EQ(tk::ListRowCount(kList), 1000);
    EXPECT_EQ(inserted.count(), 0);
    WaitForQueuedEvents();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(View()->model()->rowCount(), 1000);
}

TEST_F(ListTest, ColourChangesReachQtInOneChange) {
    AddRows(50);
    // Created after AddRows, so nothing from filling the list is counted.
    QSignalSpy changed(View()->model(), &QAbstractItemModel::dataChanged);
    tk::ListSetAllRowsColours(kList, tk::Rgb(0, 0, 0), tk::Rgb(255, 255, 255));
    for (int r : {3, 17, 40})
        tk::ListSetRowColours(kList, r, tk::Rgb(255, 255, 255), tk::Rgb(0, 0, 255));
    // A second look, and a row that is not there.
    tk::ListSetRowColours(kList, 5, tk::Rgb(0, 0, 0), tk::Rgb(255, 0, 0));
    // The list has 50 rows; this call must neither fail nor cause a second change.
    tk::ListSetRowColours(kList, 500, tk::Rgb(0, 0, 0), tk::Rgb(255, 0, 0));
    EXPECT_EQ(changed.count(), 0);
    WaitForQueuedEvents();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ListTest, RowColoursArePaintedAndUnsetOnesUseTheListsDefault) {
    AddRows(3);
    // The palette's base colour is what a row without colours of its own should show.
    const QRgb base = View()->palette().color(QPalette::Base).rgb();
    tk::ListSetRowColours(kList, 1, tk::Rgb(255, 255, 255), tk::Rgb(0, 0, 255));
    // A second look is kept row by row apart from the first.
    tk::ListSetRowColours(kList, 2, tk::Rgb(255, 255, 255), tk::Rgb(255, 0, 0));
    WaitForQueuedEvents();
    const QImage image = Painted();
    EXPECT_EQ(CellBackground(image, 0, 0), base);
    EXPECT_EQ(CellBackground(image, 0, 1), base);
    EXPECT_EQ(CellBackground(image, 1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(CellBackground(image, 1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(CellBackground(image, 2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(CellBackground(image, 2, 1), qRgb(255, 0, 0));
    const QAbstractItemModel* model = View()->model();
    EXPECT_EQ(model->data(model->index(1, 0), Qt::ForegroundRole).value<QBrush>().color(),
              QColor(255, 255, 255));
    // An invalid value makes Qt fall back to the palette, so an unset row follows the theme.
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::ForegroundRole).isValid());
}

TEST_F(ListTest, ClicksDoubleClicksAndSelectionChangesAreControlEvents) {
    AddRows(3);
    const QPoint row1 = View()->visualRect(View()->model()->index(1, 0)).center();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, row1);
    auto events = WaitForQueuedEvents();
    // Searches the whole result, since the order of the click and the selection change does not
    // matter here.
    EXPECT_NE(std::find(events.begin(), events.end(), std::pair{kList, tk::kControlClicked}),
              events.end());
    EXPECT_NE(
        std::find(events.begin(), events.end(), std::pair{kList, tk::kControlSelectionChanged}),
        events.end());
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, row1);
    events = WaitForQueuedEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), std::pair{kList, tk::kControlDoubleClicked}),
              events.end());
    // The double click on the selected row neither clears the selection nor adds to it.
    EXPECT_EQ(View()->selectionModel()->selectedRows().size(), 1);
}

TEST_F(ListTest, HeaderClicksDoNothing) {
    AddRows(3);
    QHeaderView* header = View()->horizontalHeader();
    // Ten pixels into the first column, clear of the section edge, where a press could start a
    // resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(0) + 10, header->height() / 2));
    EXPECT_TRUE(WaitForQueuedEvents().empty());
    EXPECT_TRUE(View()->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(testsupport::CellText(kList, 0, 0), "R0");
}

TEST_F(ListTest, SelectionIsShownOnlyWhileTheListHasTheFocus) {
    AddRows(3);
    // Selects through the model, because a mouse click would also give the list the focus.
    View()->selectionModel()->select(
        View()->model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QRgb base = View()->palette().color(QPalette::Base).rgb();
    View()->clearFocus();
    QApplication::processEvents();
    // The row is still selected, yet it is painted like an unselected one.
    EXPECT_EQ(CellBackground(Painted(), 0, 1), base);
    // A highlighted row keeps its own colours under the hidden selection.
    tk::ListSetRowColours(kList, 0, tk::Rgb(255, 255, 255), tk::Rgb(0, 0, 255));
    WaitForQueuedEvents();
    EXPECT_EQ(CellBackground(Painted(), 0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(CellBackground(Painted(), 0, 1), qRgb(0, 0, 255));
    // Gives every row explicit black on white, so the highlight below has to win over a row's own
    // colours.
    tk::ListSetAllRowsColours(kList, tk::Rgb(0, 0, 0), tk::Rgb(255, 255, 255));
    // A widget has the focus only while its window is active, so the activation comes first.
    tk::SetForegroundWindow(kWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(tk::testing::Window(kWindow)));
    View()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(View()->hasFocus());
    WaitForQueuedEvents();
    EXPECT_EQ(CellBackground(Painted(), 0, 1),
              View()->palette().color(QPalette::Active, QPalette::Highlight).rgb());
    // Guards the comparison above, which would prove nothing if the highlight colour were the
    // row's own white.
    EXPECT_NE(CellBackground(Painted(), 0, 1), qRgb(255, 255, 255));
}

TEST_F(ListTest, BringIntoViewScrollsOnceAsRowByRowWould) {
    AddRows(200);
    QTableView* view = View();
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    // The same measures that the view works with, so the rule can be calculated here independently
    // of the widget.
    const tk::detail::ScrollFrame frame{view->verticalHeader()->defaultSectionSize(),
                                        view->viewport()->height(),
                                        view->verticalScrollBar()->maximum()};
    const int h = static_cast<int>(frame.rowHeight);
    // A scroll position in pixels and the rows requested from there, in order.
    struct Case {
        int start;
        std::vector<int> rows;
    };
    // In the fourth case row 52 starts 5 pixels below the top edge and would need no scrolling by
    // itself. The request for row 10 comes first and moves the list up, so row 52 is then below
    // the view and the list ends elsewhere. Keeping just the last request would give a different
    // result.
    const Case cases[] = {
        {0, {0, 1}},             // visible: stays
        {0, {150}},              // below: to the bottom
        {100 * h, {20}},         // above: to the top
        {52 * h - 5, {10, 52}},  // the earlier row changes where the later one stands
        {10 * h + 3, {10, 11, 199}},
        {0, {-1, 200, 5000}},  // missing rows: nothing
    };
    for (const Case& c : cases) {
        view->verticalScrollBar()->setValue(c.start);
        int64_t expected = view->verticalScrollBar()->value();
        for (int row : c.rows) {
            // Applies the rule request by request, each starting from the previous result. Rows
            // outside 0 to 199 leave the position as it is.
            if (row >= 0 && row < 200) expected = tk::detail::ScrollToShowRow(expected, row, frame);
            tk::ListBringIntoView(kList, row);
        }
        // Created after the start position is set, so it counts the scrolling of the flush alone.
        QSignalSpy moved(view->verticalScrollBar(), &QScrollBar::valueChanged);
        EXPECT_EQ(view->verticalScrollBar()->value(), c.start) << "scrolled before the flush";
        WaitForQueuedEvents();
        EXPECT_EQ(view->verticalScrollBar()->value(), expected) << "from " << c.start;
        // None where the position stays the same, and one even if several requests were made.
        EXPECT_LE(moved.count(), 1);
        const int last = c.rows.back();
        if (last >= 0 && last < 200) {
            const QRect rect = view->visualRect(view->model()->index(last, 0));
            EXPECT_TRUE(rect.intersects(view->viewport()->rect())) << "row " << last;
        }
    }
}

TEST_F(ListTest, RowsArePlacedByTheViewWithoutAnItemPerRowInTheRowHeader) {
    constexpr int kRows = 5000;
    AddRows(kRows);
    QTableView* view = View();
    // The row header holds no sections despite 5000 rows, so row positions must come from the row
    // height and not from the header.
    EXPECT_EQ(view->verticalHeader()->count(), 0);
    const int h = view->verticalHeader()->defaultSectionSize();
    // At this value the last row ends exactly at the lower edge: with rows of 20 pixels and a
    // viewport of 80, 5000 * 20 - 80 = 99920.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), kRows * h - view->viewport()->height());
    // Puts the top edge five pixels into row 1234, so that this row is partly hidden.
    view->verticalScrollBar()->setValue(1234 * h + 5);
    QApplication::processEvents();
    // Each cell's place and the cell at that place agree, partly shown rows included.
    for (const int row : {1234, 1235, 1238}) {
        for (int column = 0; column < 2; ++column) {
            const QModelIndex index = view->model()->index(row, column);
            const QRect rect = view->visualRect(index);
            // Gives -5 for row 1234, h - 5 for row 1235 and 4 * h - 5 for row 1238.
            EXPECT_EQ(rect.top(), row * h - (1234 * h + 5)) << row;
            EXPECT_EQ(rect.height(), h - 1) << "the grid line takes the last pixel";
            // The way back from a point to a cell must agree with the way from the cell to its
            // place, or clicks would hit the wrong row.
            EXPECT_EQ(view->indexAt(rect.center()), index) << row << " " << column;
        }
    }
    // A point above the viewport belongs to no cell, although rows are scrolled away there.
    EXPECT_FALSE(view->indexAt(QPoint(5, -1)).isValid());
    // Painted where they are placed: a coloured row shows at its place.
    tk::ListSetRowColours(kList, 1235, tk::Rgb(255, 255, 255), tk::Rgb(0, 0, 255));
    WaitForQueuedEvents();
    EXPECT_EQ(CellBackground(Painted(), 1235, 1), qRgb(0, 0, 255));
    // The neighbouring row keeps its background, so the colour is not painted one row off.
    EXPECT_NE(CellBackground(Painted(), 1236, 1), qRgb(0, 0, 255));

    // The keyboard walks the rows and the list follows.
    view->setFocus();
    // The click makes row 1236 current, which gives the key steps below a known start.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1236, 0)).center());
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().row(), 1237);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->currentIndex().row(), kRows - 1);
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view->selectionModel()->selectedRows().front().row(), kRows - 1);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    QTest::keyClick(view, Qt::Key_PageDown);
    // From row 0 a page is the number of whole rows that fit: a viewport of 76 pixels with rows of
    // 22 gives 76 / 22 = 3.
    EXPECT_EQ(view->currentIndex().row(), view->viewport()->height() / h);
    // Takes out the events raised by the click and the keys, so none is left in the queue for the
    // next test.
    WaitForQueuedEvents();
}

}  // namespace
