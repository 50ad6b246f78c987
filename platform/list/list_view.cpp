// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/list_view.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>

#include "core/detail.h"
#include "core/paint_guard.h"
#include "list/list_registry.h"
#include "tk/events.h"

namespace tk::detail {

namespace {

// The selection is shown only while the list has the focus. The toolkit's drawing of each
// cell is guarded: a fault there abandons that cell, and the view's painter ends as usual.
class SelectionWithFocusDelegate final : public QStyledItemDelegate {
  public:
    explicit SelectionWithFocusDelegate(QAbstractItemView* view)
        : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        PaintSafely(view_->viewport(), [&] { QStyledItemDelegate::paint(painter, option, index); });
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills in the state, so the selected flag can be taken away only after it
        // has run. The text is then drawn in plain colours while the selection itself stays in the
        // selection model.
        QStyledItemDelegate::initStyleOption(option, index);
        const QWidget* view = option->widget;
        if (view != nullptr && !view->hasFocus()) option->state &= ~QStyle::State_Selected;
    }

  private:
    QAbstractItemView* view_;
};

}  // namespace

ListView::ListView(int id, int windowId, QWidget* parent)
    : QTableView(parent), id_(id), model_(new ListModel(this)) {
    // This comes before the header and selection set-up below: setModel gives both headers the
    // list's model and creates the selection model that the last connection uses.
    setModel(model_);
    setItemDelegate(new SelectionWithFocusDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab then moves the focus on to the next control instead of from cell to cell.
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // The scroll bar's value has to be in pixels, because verticalOffset returns it as it stands
    // and the row arithmetic is built on it.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    // The row header counts no rows: this view places them. It keeps the one row height.
    rows->setModel(new QStandardItemModel(rows));
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    // The height of the font and 4 pixels more: a font 15 pixels high gives rows of 19. RowHeight
    // reads the value back from this header, which is its one keeper.
    rows->setDefaultSectionSize(fontMetrics().height() + 4);

    QHeaderView* columns = horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setSectionsMovable(false);
    columns->setHighlightSections(false);
    columns->setSortIndicatorShown(false);
    columns->setStretchLastSection(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setSectionResizeMode(QHeaderView::Interactive);

    // The palette is kept before ShowSelection first changes it, since the selection colours are
    // later restored from this copy.
    selectionPalette_ = palette();
    ShowSelection(false);

    // The ids are captured by value, and the view is the context object, so Qt drops the
    // connection when the view goes.
    connect(this, &QAbstractItemView::clicked, this, [windowId, id](const QModelIndex&) {
        PostControlEvent(windowId, id, kControlClicked);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [windowId, id](const QModelIndex&) {
        PostControlEvent(windowId, id, kControlDoubleClicked);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [windowId, id] { PostControlEvent(windowId, id, kControlSelectionChanged); });
}

ListView::~ListView() {
    ForgetList(id_, this);
}

void ListView::AddColumn(const QString& title, int width) {
    // The model has to announce the column first, because the header has no section to resize
    // before that. A negative width is taken as 0.
    model_->AddColumn(title);
    const int column = model_->columnCount() - 1;
    if (column >= 0) horizontalHeader()->resizeSection(column, width < 0 ? 0 : width);
}

// Never less than 1, since RowAtY, moveCursor and updateGeometries divide by it.
int ListView::RowHeight() const {
    return std::max(1, verticalHeader()->defaultSectionSize());
}

// The row's top in the viewport, negative once it has scrolled above. Row 10 at height 20 with
// offset 150 is at 50. It is worked out in 64 bits because 200 million rows of 20 pixels already
// pass the range of an int.
int64_t ListView::RowTop(int row) const {
    return int64_t{row} * RowHeight() - verticalOffset();
}

int ListView::RowAtY(int y) const {
    if (y < 0) return -1;
    // The inverse of RowTop: y 30 with offset 150 and height 20 is 180 / 20, row 9. The comparison
    // is made in 64 bits, before the result is narrowed.
    const int64_t row = (int64_t{y} + verticalOffset()) / RowHeight();
    return row < RowCount() ? static_cast<int>(row) : -1;
}

int ListView::verticalOffset() const {
    // Taken from the scroll bar, because the row header holds no sections from which an offset
    // could come.
    return verticalScrollBar()->value();
}

QRect ListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model_ || index.row() >= RowCount()) return {};
    const int64_t top = RowTop(index.row());
    // A row this far away gets an empty rectangle. The limit of half the int range leaves room to
    // add a height or width without overflow.
    if (top < INT_MIN / 2 || top > INT_MAX / 2) return {};
    // The grid line takes the last pixel of each cell, so a row 20 high leaves 19 for the cell.
    // PaintCells uses the same measure.
    const int grid = showGrid() ? 1 : 0;
    return QRect(columnViewportPosition(index.column()), static_cast<int>(top),
                 columnWidth(index.column()) - grid, RowHeight() - grid);
}

QModelIndex ListView::indexAt(const QPoint& point) const {
    const int row = RowAtY(point.y());
    const int column = columnAt(point.x());
    if (row < 0 || column < 0) return {};
    return model_->index(row, column);
}

// Works on the scroll bar at once, unlike BringIntoView, whose offset waits for Flush. Rows Qt has
// not been told of are ignored.
void ListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.row() >= RowCount()) return;
    const int64_t height = RowHeight();
    const int64_t top = index.row() * height;
    const int64_t view = viewport()->height();
    const int64_t offset = verticalOffset();
    int64_t wanted = offset;
    switch (hint) {
        case PositionAtTop:
            wanted = top;
            break;
        case PositionAtBottom:
            // Puts the row's bottom edge on the viewport's: row 10 at height 20 in a view of 100
            // gives 200 + 20 - 100, offset 120.
            wanted = top + height - view;
            break;
        case PositionAtCenter:
            wanted = top + height / 2 - view / 2;
            break;
        // Moves only when an edge of the row is cut off, and then by the least that shows it. A
        // row in full view keeps the present offset.
        case EnsureVisible:
            if (top < offset)
                wanted = top;
            else if (top + height > offset + view)
                wanted = top + height - view;
            break;
    }
    // The clamp makes the cast to int sound, and the scroll bar then limits the value to its own
    // range.
    verticalScrollBar()->setValue(static_cast<int>(std::clamp<int64_t>(wanted, 0, INT_MAX)));
    // The column as Qt's table brings it into view.
    const int left = columnViewportPosition(index.column());
    const int width = columnWidth(index.column());
    QScrollBar* across = horizontalScrollBar();
    // A negative `left` is the number of pixels hidden on the left. On the right, the scroll is
    // the part cut off, but never more than `left`: a column at 60 that is 500 wide in a view of
    // 400 lacks 160, yet moves 60, so its start stays in view.
    if (left < 0)
        across->setValue(across->value() + left);
    else if (left + width > viewport()->width())
        across->setValue(across->value() + std::min(left, left + width - viewport()->width()));
}

void ListView::updateGeometries() {
    QScrollBar* down = verticalScrollBar();
    // The base class sets the vertical range from the row header, which counts no rows, and that
    // pulls the value back to 0. It is remembered here and put back once the true range is set.
    const int kept = down->value();
    QTableView::updateGeometries();
    const int64_t view = viewport()->height();
    const int64_t length = int64_t{RowCount()} * RowHeight();
    down->setPageStep(static_cast<int>(view));
    // The step Qt's table takes when it scrolls by pixels: the view over the rows it holds, and
    // one.
    const int64_t fitting = std::clamp<int64_t>(view / RowHeight(), 1, std::max(RowCount(), 1));
    down->setSingleStep(static_cast<int>(std::max<int64_t>(view / (fitting + 1), 2)));
    // The largest offset puts the last row at the bottom: 100 rows of 20 in a view of 400 scroll
    // from 0 to 1600. When all rows fit, the range is 0 to 0.
    down->setRange(0, static_cast<int>(std::clamp<int64_t>(length - view, 0, INT_MAX)));
    // Comes after setRange, which would otherwise still cut it to the old range. If the list now
    // scrolls less far, the bar lowers the value itself.
    down->setValue(kept);
}

void ListView::rowsInserted(const QModelIndex& parent, int first, int last) {
    QTableView::rowsInserted(parent, first, last);
    // What the row header did when it heard of the rows.
    scheduleDelayedItemsLayout();
}

// Gives the cell a key press leads to. With no current cell that is the first one, and an empty
// list gives an invalid index.
QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int rows = RowCount();
    const int columns = model_->columnCount();
    if (rows == 0 || columns == 0) return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return model_->index(0, 0);
    int row = current.row();
    int column = current.column();
    // As many rows as fit whole in the viewport, but at least one, so the page keys still move in
    // a very low list.
    const int page = std::max(1, viewport()->height() / RowHeight());
    switch (action) {
        case MoveUp:
            --row;
            break;
        case MoveDown:
            ++row;
            break;
        case MovePageUp:
            row -= page;
            break;
        case MovePageDown:
            row += page;
            break;
        case MoveLeft:
        case MovePrevious:
            --column;
            break;
        case MoveRight:
        case MoveNext:
            ++column;
            break;
        case MoveHome:
            column = 0;
            // Home and End alone stay in the row; with Ctrl they also go to the first or last row.
            if (modifiers & Qt::ControlModifier) row = 0;
            break;
        case MoveEnd:
            column = columns - 1;
            if (modifiers & Qt::ControlModifier) row = rows - 1;
            break;
    }
    // Steps past an edge stop there and do not wrap: page down by 20 from row 95 of 100 ends on
    // row 99.
    return model_->index(std::clamp(row, 0, rows - 1), std::clamp(column, 0, columns - 1));
}

// The rectangle decides only the rows. The selection always spans from the first column to the
// last, in keeping with SelectRows.
void ListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (selectionModel() == nullptr || rect.isNull()) return;
    const QRect area = rect.normalized();
    const int last = RowCount() - 1;
    if (last < 0) return;
    int top = RowAtY(std::max(area.top(), 0));
    int bottom = RowAtY(area.bottom());
    // `top` was held at 0 or more, so -1 here means the rectangle starts below the last row, and
    // the selection is left as it is.
    if (top < 0) return;
    if (bottom < 0) bottom = last;
    const int lastColumn = model_->columnCount() - 1;
    if (lastColumn < 0) return;
    selectionModel()->select(
        QItemSelection(model_->index(top, 0), model_->index(bottom, lastColumn)), command);
}

QRegion ListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int64_t view = viewport()->height();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid()) continue;
        // Each range is cut to one pixel beyond the viewport on either side. A selection of a
        // million rows thus gives a rectangle no taller than the view and 2 pixels, and the casts
        // to int below cannot overflow.
        const int64_t top = std::max<int64_t>(RowTop(range.top()), -1);
        const int64_t bottom = std::min<int64_t>(RowTop(range.bottom()) + RowHeight(), view + 1);
        if (bottom <= top) continue;
        // One rectangle from the leftmost to the rightmost column is enough, because the sections
        // cannot be moved and so the logical order is also the order on screen.
        const int left = columnViewportPosition(range.left());
        const int right = columnViewportPosition(range.right()) + columnWidth(range.right());
        region += QRect(left, static_cast<int>(top), right - left, static_cast<int>(bottom - top));
    }
    return region;
}

// As Qt's table draws itself, with the rows placed by this view.
void ListView::paintEvent(QPaintEvent* event) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const int rows = RowCount();
    const int columns = model_->columnCount();
    if (rows == 0 || columns == 0) return;
    const QHeaderView* across = horizontalHeader();
    // The bottom right of the cells in viewport positions.
    const int64_t cellsBottom = RowTop(rows - 1) + RowHeight() - 1;
    const int cellsRight = across->length() - across->offset() - 1;
    for (QRect dirty : event->region()) {
        // Cuts away the area below and to the right of the cells. With 3 rows of 20 unscrolled,
        // cellsBottom is 59, so a part from 80 to 399 ends above its own top, is no longer valid
        // and is skipped.
        dirty.setBottom(static_cast<int>(std::min<int64_t>(dirty.bottom(), cellsBottom)));
        dirty.setRight(std::min(dirty.right(), cellsRight));
        if (!dirty.isValid()) continue;
        // Rows come from this view's own arithmetic and columns from the header, as visual
        // positions that PaintCells and PaintGrid turn into logical ones.
        CellSpan span{RowAtY(std::max(dirty.top(), 0)), RowAtY(dirty.bottom()),
                      across->visualIndexAt(dirty.left()), across->visualIndexAt(dirty.right())};
        if (span.top < 0 || span.left < 0) continue;
        if (span.bottom < 0) span.bottom = rows - 1;
        if (span.right < 0) span.right = columns - 1;
        // A cell across two parts of the region is painted in each part only once.
        painter.setClipRect(dirty);
        // The cells come before the grid. They leave the last pixel of their row and column free,
        // and the lines go there.
        PaintCells(painter, option, span);
        if (showGrid()) PaintGrid(painter, option, span, dirty);
    }
}

void ListView::PaintCells(QPainter& painter, const QStyleOptionViewItem& option,
                          const CellSpan& span) const {
    const QHeaderView* across = horizontalHeader();
    const int grid = showGrid() ? 1 : 0;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    for (int row = span.top; row <= span.bottom; ++row) {
        // The cast is sound because the rows of the span are in the viewport.
        const int y = static_cast<int>(RowTop(row));
        for (int visual = span.left; visual <= span.right; ++visual) {
            const int column = across->logicalIndex(visual);
            if (across->isSectionHidden(column)) continue;
            const QModelIndex index = model_->index(row, column);
            // A fresh copy for each cell, so that the selected and focus states set below do not
            // carry over to the next one.
            QStyleOptionViewItem cell = option;
            cell.rect = QRect(columnViewportPosition(column), y, columnWidth(column) - grid,
                              RowHeight() - grid);
            // Set for a selected cell even without the focus. The row panel then takes its colours
            // from the palette ShowSelection has set, and the delegate clears the flag for its own
            // drawing.
            if (selectionModel() != nullptr && selectionModel()->isSelected(index))
                cell.state |= QStyle::State_Selected;
            // The palette's active colours are used whether or not the window is the active one.
            cell.palette.setCurrentColorGroup(QPalette::Normal);
            if (focus && index == current) cell.state |= QStyle::State_HasFocus;
            // The panel is the background and has to be drawn first, as the delegate paints over
            // it.
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, cell, index);
        }
    }
}

void ListView::PaintGrid(QPainter& painter, const QStyleOptionViewItem& option,
                         const CellSpan& span, const QRect& dirty) const {
    const QHeaderView* across = horizontalHeader();
    const QColor colour = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    // The painter is shared by all parts of the region, so its pen is put back at the end.
    const QPen old = painter.pen();
    painter.setPen(QPen(colour, 1, gridStyle()));
    for (int row = span.top; row <= span.bottom; ++row) {
        // The last pixel of the row: a top of 40 and a height of 20 put the line at 59. The lines
        // run only across `dirty`, the part being repainted.
        const int y = static_cast<int>(RowTop(row)) + RowHeight() - 1;
        painter.drawLine(dirty.left(), y, dirty.right(), y);
    }
    for (int visual = span.left; visual <= span.right; ++visual) {
        const int column = across->logicalIndex(visual);
        if (across->isSectionHidden(column)) continue;
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        painter.drawLine(x, dirty.top(), x, dirty.bottom());
    }
    painter.setPen(old);
}

void ListView::SettleLayout() {
    // The rows go first, so that the layout run next counts them when updateGeometries sets the
    // scroll range.
    model_->FlushRows();
    executeDelayedItemsLayout();
}

void ListView::StartScrolling(int row) {
    // Checked against the store and not RowCount, because the row may have been added since the
    // last flush; SettleLayout then makes it known to Qt. BringIntoView also sends rows outside
    // the list here, and they end at this line.
    if (row < 0 || row >= model_->Store().RowCount()) return;
    if (!pendingScroll_) {
        // Once per batch: the frame cannot change until the list is flushed.
        SettleLayout();
        scrollFrame_.rowHeight = verticalHeader()->defaultSectionSize();
        scrollFrame_.viewportHeight = viewport()->height();
        scrollFrame_.maximum = verticalScrollBar()->maximum();
        // The batch starts from where the list stands now. Each further call moves this pending
        // offset, and the scroll bar itself stays put until Flush.
        pendingScroll_ = verticalScrollBar()->value();
    }
    pendingScroll_ = ScrollToShowRow(*pendingScroll_, row, scrollFrame_);
}

// The order matters: FlushColours cuts its range to the rows Qt knows, so FlushRows goes before
// it, and scrolling follows once the new rows are in. With nothing waiting, the call changes
// nothing.
void ListView::Flush() {
    model_->FlushRows();
    const auto [first, last] = model_->FlushColours();
    if (pendingScroll_) {
        // The delayed layout has to run before the value is set. Until then the scroll bar has the
        // range for the old row count and would cut off an offset that leads to a new row.
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(static_cast<int>(*pendingScroll_));
        // Ends the batch, so the next BringIntoView takes a new frame through StartScrolling.
        pendingScroll_.reset();
    }
    // Qt's table finds the changed cells on screen through its row header, which counts none.
    if (first <= last) {
        const int lastColumn = model_->columnCount() - 1;
        // visualRegionForSelection cuts the range to the viewport, so a colour change to every row
        // repaints no more than what is on screen.
        viewport()->update(visualRegionForSelection(
            QItemSelection(model_->index(first, 0), model_->index(last, lastColumn))));
    }
}

void ListView::ShowSelection(bool shown) {
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // The brushes are read from the kept palette, not the present one, in which the highlight
        // may already have been replaced. That way the calls can be repeated in any order. Hidden
        // means Highlight equals Base and HighlightedText equals Text.
        colours.setBrush(
            group, QPalette::Highlight,
            selectionPalette_.brush(group, shown ? QPalette::Highlight : QPalette::Base));
        colours.setBrush(
            group, QPalette::HighlightedText,
            selectionPalette_.brush(group, shown ? QPalette::HighlightedText : QPalette::Text));
    }
    setPalette(colours);
}

void ListView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    ShowSelection(true);
    // The whole viewport is repainted, because the delegate asks for the focus only while it
    // paints and would leave the selected row in its old look.
    viewport()->update();
}

void ListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    ShowSelection(false);
    viewport()->update();
}

}  // namespace tk::detail
