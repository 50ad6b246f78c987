#include "list/row_store.h"

#include <climits>
#include <cstring>

namespace tk::detail {

namespace {

uint32_t Packed(Colour colour) {
    return (colour & 0xFFFFFFu) | (1u << 24);
}

}  // namespace

RowStore::RowStore(int columns) : columns_(columns < 1 ? 1 : static_cast<std::size_t>(columns)) {}

bool RowStore::AddColumn() {
    CellBytes added;
    if (!added.ends.Resize(static_cast<std::size_t>(rows_), 0)) return false;
    const std::size_t oldStride = columns_.size();
    GrowBuffer<CellColours>& colours = colours_.cells;
    if (colours.size() != 0) {
        // Re-lay the cell colours for the wider rows, from the back so nothing is overwritten
        // before it has moved.
        const std::size_t stride = oldStride + 1;
        const std::size_t rows = colours.size() / oldStride;
        if (!colours.Resize(rows * stride, CellColours{})) return false;
        for (std::size_t r = rows; r-- > 0;) {
            for (std::size_t c = stride; c-- > 0;)
                colours[r * stride + c] =
                    c < oldStride ? colours[r * oldStride + c] : CellColours{};
        }
    }
    columns_.push_back(std::move(added));
    return true;
}

void RowStore::Reserve(std::size_t rows, std::size_t bytes) {
    for (CellBytes& column : columns_) {
        // Every column may get all the bytes; pages that are never written cost nothing.
        column.bytes.Reserve(bytes);
        column.ends.Reserve(rows);
    }
}

bool RowStore::AppendRow(std::string_view text) {
    if (rows_ == INT_MAX) return false;
    // Room first, so that a row is added whole or not at all; no cell is longer than the text.
    for (CellBytes& column : columns_)
        if (!column.bytes.MakeRoom(text.size()) || !column.ends.MakeRoom(1)) return false;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (CellBytes& column : columns_) {
        const char* feed = p == end ? end : static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (feed == nullptr) feed = end;
        column.bytes.AppendUnchecked(p, static_cast<std::size_t>(feed - p));
        column.ends.PushBackUnchecked(column.bytes.size());
        p = feed == end ? end : feed + 1;
    }
    ++rows_;
    return true;
}

bool RowStore::AppendCells(std::string_view first, std::string_view second) {
    if (rows_ == INT_MAX) return false;
    const std::size_t count = columns_.size();
    auto cell = [&](std::size_t c) {
        return c == 0 ? first : c == 1 ? second : std::string_view();
    };
    for (std::size_t c = 0; c < count; ++c)
        if (!columns_[c].bytes.MakeRoom(cell(c).size()) || !columns_[c].ends.MakeRoom(1))
            return false;
    for (std::size_t c = 0; c < count; ++c) {
        CellBytes& column = columns_[c];
        column.bytes.AppendUnchecked(cell(c).data(), cell(c).size());
        column.ends.PushBackUnchecked(column.bytes.size());
    }
    ++rows_;
    return true;
}

std::string_view RowStore::Cell(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= ColumnCount()) return {};
    const CellBytes& cells = columns_[static_cast<std::size_t>(column)];
    const uint64_t start = row == 0 ? 0 : cells.ends[static_cast<std::size_t>(row) - 1];
    const uint64_t end = cells.ends[static_cast<std::size_t>(row)];
    return {cells.bytes.data() + start, static_cast<std::size_t>(end - start)};
}

ListColumnBytes RowStore::Column(int column) const {
    if (column < 0 || column >= ColumnCount()) return {};
    const CellBytes& cells = columns_[static_cast<std::size_t>(column)];
    return {cells.bytes.data(), cells.ends.data(), rows_};
}

bool RowStore::GrowCellColours() {
    // Up to the current row count at once, so a pass over all rows grows them only once.
    return colours_.cells.Resize(static_cast<std::size_t>(rows_) * columns_.size(), CellColours{});
}

void RowStore::TouchNewRow(int row) {
    if (colours_.touched.size() >= static_cast<std::size_t>(rows_ / 8) + 1024) {
        colours_.touchedAll = true;
        colours_.touched = {};
        return;
    }
    colours_.touched.push_back(row);
}

void RowStore::SetCellColour(int row, int column, ColourKind kind, Colour colour) {
    if (row < 0 || row >= rows_ || column < 0 || column >= ColumnCount()) return;
    if (!EnsureCellColours(row)) return;
    Touch(row);
    CellColours& cell = colours_.cells[static_cast<std::size_t>(row) * columns_.size() +
                                       static_cast<std::size_t>(column)];
    (kind == ColourKind::Text ? cell.text : cell.background) = Packed(colour);
}

void RowStore::SetRowColours(int row, Colour text, Colour background) {
    if (row < 0 || row >= rows_) return;
    if (!EnsureCellColours(row)) return;
    Touch(row);
    FillRow(row, {Packed(text), Packed(background)});
}

void RowStore::ClearCellColours() {
    if (colours_.touchedAll) {
        colours_.cells.Fill(CellColours{});
    } else {
        for (int row : colours_.touched)
            FillRow(row, CellColours{});
    }
    colours_.touched.clear();
    colours_.touchedAll = false;
}

void RowStore::SetAllRowsColours(Colour text, Colour background) {
    ClearCellColours();
    colours_.baseText = Packed(text);
    colours_.baseBackground = Packed(background);
    colours_.baseRows = rows_;
}

std::optional<Colour> RowStore::CellColour(int row, int column, ColourKind kind) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= ColumnCount()) return std::nullopt;
    const bool isText = kind == ColourKind::Text;
    const std::size_t at =
        static_cast<std::size_t>(row) * columns_.size() + static_cast<std::size_t>(column);
    uint32_t value = 0;
    if (at < colours_.cells.size())
        value = isText ? colours_.cells[at].text : colours_.cells[at].background;
    if (value == 0 && row < colours_.baseRows)
        value = isText ? colours_.baseText : colours_.baseBackground;
    if (value == 0) return std::nullopt;
    return value & 0xFFFFFFu;
}

}  // namespace tk::detail
