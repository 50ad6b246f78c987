// SPDX-License-Identifier: GPL-3.0-or-later
// The report list control: a QTableView over a ListModel with the list's fixed look, its
// control events, and scrolling that is worked out on a pending offset and applied once. Rows
// all have one height, so their places are worked out here: the row header Qt keeps would hold
// an item for every row (8 bytes, and a pass over all of them whenever rows are added).
#pragma once
#include <QPalette>
#include <QTableView>
#include <optional>

#include "list/list_model.h"
#include "list/scroll_rule.h"

namespace tk::detail {

class ListView final : public QTableView {
  public:
    ListView(int id, int windowId, QWidget* parent);
    ~ListView() override;

    ListModel& Model() { return *model_; }
    void AddColumn(const QString& title, int width);
    // Scrolls only when the row is not even partly visible; applied by Flush.
    void BringIntoView(int row) {
        // Every match of a search after the first works on the frame already taken.
        if (pendingScroll_ && row >= 0 && row < model_->Store().RowCount())
            pendingScroll_ = ScrollToShowRow(*pendingScroll_, row, scrollFrame_);
        else
            StartScrolling(row);
    }
    // Hands the rows, colours and scrolling done since the last flush to Qt.
    void Flush();

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void rowsInserted(const QModelIndex& parent, int first, int last) override;

  private:
    // The rows and the visual columns of a part of the viewport to paint.
    struct CellSpan {
        int top, bottom, left, right;
    };
    void PaintCells(QPainter& painter, const QStyleOptionViewItem& option,
                    const CellSpan& span) const;
    void PaintGrid(QPainter& painter, const QStyleOptionViewItem& option, const CellSpan& span,
                   const QRect& dirty) const;
    int RowHeight() const;
    int RowCount() const { return model_->rowCount(); }
    // The row at viewport height `y`, or -1 past the rows.
    int RowAtY(int y) const;
    int64_t RowTop(int row) const;
    void StartScrolling(int row);
    void SettleLayout();
    // Qt paints a selected row's panel before its cells: without the focus that panel takes
    // the list's plain colours.
    void ShowSelection(bool shown);

    int id_;
    ListModel* model_;
    // The scroll offset the list will have once flushed, and the frame it was worked out in.
    std::optional<int64_t> pendingScroll_;
    ScrollFrame scrollFrame_;
    QPalette selectionPalette_;
};

}  // namespace tk::detail
