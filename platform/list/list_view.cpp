// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/list_view.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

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
    // Clears the selected state in this cell's style option only; the selection model keeps the
    // selection, so it shows again when the focus returns.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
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
    // setModel gives the view a new selection model, so the selectionChanged connection below has
    // to come after it.
    setModel(model_);
    setItemDelegate(new SelectionWithFocusDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    // A fixed height keeps the view from measuring rows: with a million rows that is what
    // makes adding and scrolling cheap.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Lowers the smallest height allowed, so that it does not limit the one set next. A font 15
    // pixels high gives rows of 19.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(fontMetrics().height() + 4);

    QHeaderView* columns = horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setSectionsMovable(false);
    columns->setHighlightSections(false);
    columns->setSortIndicatorShown(false);
    columns->setStretchLastSection(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setSectionResizeMode(QHeaderView::Interactive);

    // Taken before ShowSelection first changes the palette; afterwards the real highlight brushes
    // could no longer be read from it.
    selectionPalette_ = palette();
    ShowSelection(false);

    connect(this, &QAbstractItemView::clicked, this, [windowId, id](const QModelIndex&) {
        PostControlEvent(windowId, id, kControlClicked);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [windowId, id](const QModelIndex&) {
        PostControlEvent(windowId, id, kControlDoubleClicked);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [windowId, id] { PostControlEvent(windowId, id, kControlSelectionChanged); });
}

// Without this, FindList and FlushAllLists would go on using a deleted view.
ListView::~ListView() {
    ForgetList(id_, this);
}

// The model announces a new column at once, without waiting for a flush, so the header already has
// the section that is resized here. A negative width becomes 0.
void ListView::AddColumn(const QString& title, int width) {
    model_->AddColumn(title);
    const int column = model_->columnCount() - 1;
    if (column >= 0) horizontalHeader()->resizeSection(column, width < 0 ? 0 : width);
}

// Inserted rows only schedule a layout in Qt. Running it now makes the scroll bar's range count
// them before BringIntoView reads it.
void ListView::SettleLayout() {
    model_->FlushRows();
    executeDelayedItemsLayout();
}

// Moves only the pending offset; the scroll bar itself is set in Flush. The row is checked against
// the store's count because it may not have been announced to Qt yet.
void ListView::BringIntoView(int row) {
    if (row < 0 || row >= model_->Store().RowCount()) return;
    if (!pendingScroll_) {
        // Once per batch: the frame cannot change until the list is flushed.
        SettleLayout();
        // Later calls reuse these measurements until Flush clears pendingScroll_, so a hundred
        // calls in one batch cost one layout.
        scrollFrame_.rowHeight = verticalHeader()->defaultSectionSize();
        scrollFrame_.viewportHeight = viewport()->height();
        scrollFrame_.maximum = verticalScrollBar()->maximum();
        pendingScroll_ = verticalScrollBar()->value();
    }
    // Each call starts from the offset the previous one left, so a series ends where scrolling
    // step by step would have.
    pendingScroll_ = ScrollToShowRow(*pendingScroll_, row, scrollFrame_);
}

// The order matters: FlushColours cuts its range to the rows already announced, and the scroll
// range has to include the new rows.
void ListView::Flush() {
    model_->FlushRows();
    model_->FlushColours();
    if (pendingScroll_) {
        // setValue limits the offset to the scroll bar's maximum. Without the layout that could
        // still be the maximum for fewer rows, and the list would stop short.
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(static_cast<int>(*pendingScroll_));
        // The next BringIntoView then takes a new frame, as the user may scroll or resize the list
        // in between.
        pendingScroll_.reset();
    }
}

// Reads every brush from selectionPalette_, not from the current palette, so switching back and
// forth loses nothing. When hidden, the highlight takes the Base brush and its text the Text
// brush.
void ListView::ShowSelection(bool shown) {
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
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
    // The delegate decides by focus whether a cell looks selected, so the cells have to be painted
    // again.
    viewport()->update();
}

void ListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    ShowSelection(false);
    viewport()->update();
}

}  // namespace tk::detail
