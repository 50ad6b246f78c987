// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt model over a RowStore. Rows and colour changes reach Qt in batches: Flush announces
// all rows added since the last flush with one insertion and all colour changes with one
// dataChanged, so the view repaints once.
#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <climits>
#include <utility>
#include <vector>

#include "list/cell_mark.h"
#include "list/row_store.h"

namespace tk::detail {

class ListModel final : public QAbstractTableModel {
  public:
    explicit ListModel(QObject* parent);

    const RowStore& Store() const { return store_; }

    void AddColumn(const QString& title);
    void Reserve(std::size_t rows, std::size_t bytes) { store_.Reserve(rows, bytes); }
    void AddRow(std::string_view first, std::string_view second) {
        store_.AppendCells(first, second);
    }

    void SetRowColours(int row, Colour text, Colour background) {
        store_.SetRowColours(row, text, background);
        MarkChanged(row, row);
    }
    void SetAllRowsColours(Colour text, Colour background) {
        store_.SetAllRowsColours(text, background);
        MarkChanged(0, store_.RowCount() - 1);
    }

    void SetMark(CellMark mark) { mark_ = std::move(mark); }

    bool RowsPending() const { return shownRows_ != store_.RowCount(); }
    void FlushRows();
    // The rows whose colours changed since the last flush (first > last for none).
    std::pair<int, int> FlushColours();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    void MarkChanged(int first, int last) {
        if (first < 0 || first > last) return;
        if (first < changedFirst_) changedFirst_ = first;
        if (last > changedLast_) changedLast_ = last;
    }

    RowStore store_;
    std::vector<QString> titles_;
    CellMark mark_;
    int shownRows_ = 0;
    int changedFirst_ = INT_MAX;
    int changedLast_ = -1;
};

}  // namespace tk::detail
