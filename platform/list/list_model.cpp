// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/list_model.h"

#include <QBrush>
#include <QColor>

#include "core/detail.h"

namespace tk::detail {

namespace {

// No cell shows more than this many characters, however wide its column: a line of a hundred
// megabytes is not converted anew for every paint.
constexpr std::size_t kShownBytes = 4096;

// Red is in the lowest byte, green in the next and blue in the third. For example, 0x336699 gives
// red 0x99, green 0x66 and blue 0x33. The bits above are ignored.
QBrush BrushOf(Colour colour) {
    return QBrush(QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                         static_cast<int>(colour >> 16 & 0xFF)));
}

}  // namespace

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent), store_(0) {}

void ListModel::AddColumn(const QString& title) {
    // Waiting rows are announced first, so the row insertion is complete before the column
    // insertion begins. Qt does not allow one to start inside the other's change of shape.
    FlushRows();
    const int column = static_cast<int>(titles_.size());
    // The store starts with one column; the first title names it.
    if (column > 0 && !store_.AddColumn()) return;
    beginInsertColumns({}, column, column);
    titles_.push_back(title);
    endInsertColumns();
}

// shownRows_ is the row count Qt knows, and the store may be ahead of it. With 10 rows shown and
// 13 stored, rows 10 to 12 are announced in one insertion. With none waiting, Qt hears nothing.
void ListModel::FlushRows() {
    const int rows = store_.RowCount();
    if (rows == shownRows_) return;
    beginInsertRows({}, shownRows_, rows - 1);
    // Must change between the begin and end calls, because rowCount answers from it and Qt expects
    // the new count once the insertion ends.
    shownRows_ = rows;
    endInsertRows();
}

std::pair<int, int> ListModel::FlushColours() {
    if (changedLast_ < 0) return {0, -1};
    // Only rows Qt knows can be announced: changes to rows 5 to 20 with 10 rows shown give 5 to 9.
    // Rows still waiting would drop out of the range here, so FlushRows has to run first, as
    // ListView::Flush does.
    const int last = std::min(changedLast_, shownRows_ - 1);
    const int first = changedFirst_;
    // The range is emptied before the signal goes out, so a colour set by a slot during
    // dataChanged starts a new range and is not wiped afterwards.
    changedFirst_ = INT_MAX;
    changedLast_ = -1;
    if (first > last || titles_.empty()) return {0, -1};
    emit dataChanged(index(first, 0), index(last, static_cast<int>(titles_.size()) - 1),
                     {Qt::ForegroundRole, Qt::BackgroundRole});
    return {first, last};
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            // The text is cut before it is converted. Windows-1252 has one byte for each
            // character, so the cut cannot split one.
            return FromWindows1252(store_.Cell(index.row(), index.column()).substr(0, kShownBytes));
        case Qt::ForegroundRole:
        case Qt::BackgroundRole: {
            const auto kind =
                role == Qt::ForegroundRole ? ColourKind::Text : ColourKind::Background;
            const auto colour = store_.CellColour(index.row(), index.column(), kind);
            // An empty answer leaves the cell with the colours of the view's palette.
            if (!colour) return {};
            return BrushOf(*colour);
        }
        case Qt::AccessibleDescriptionRole:
            return mark_.DescriptionOf(store_, index.row(), index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(titles_.size()))
        return {};
    if (role == Qt::DisplayRole) return titles_[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace tk::detail
