// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/row_store.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace tk::detail {

// Stores rows column by column and finds each cell again by arithmetic on offsets, while row
// colours live apart in layers. An append that the inline path cannot take first secures room in
// each column and only then writes, so a failure leaves no partial row. Those room checks also
// refresh the limits under which later appends may skip them. Lookups read the first column
// through end offsets and later columns through block starts plus lengths. For colours, a row's
// own pair goes before the shared look, and that before the base.
RowStore::RowStore(int columns, uint64_t narrowLimit)
    : later_(columns < 2 ? 0 : static_cast<std::size_t>(columns) - 1), narrowLimit_(narrowLimit) {}

bool RowStore::AddColumn() {
    // Colours belong to rows, so the new cells take their row's colours.
    ShortCells added;
    const std::size_t rows = static_cast<std::size_t>(rows_);
    // Zero lengths and zero starts describe empty cells correctly, as the new column has no bytes
    // yet. Starts are rounded up: 70 rows need (70 + 63) / 64 = 2. The column joins the store only
    // once both arrays exist, so failure changes nothing.
    if (!added.lengths.Resize(rows, 0) ||
        !added.blockStarts.Resize((rows + kBlockRows - 1) / kBlockRows, 0))
        return false;
    later_.push_back(std::move(added));
    return true;
}

// Leaves the fast limits alone, so the next append still goes through AppendCellsGrowing, which
// sets them.
void RowStore::Reserve(std::size_t rows, std::size_t bytes) {
    // Every column may get all the bytes; pages that are never written cost nothing.
    first_.bytes.Reserve(bytes);
    if (first_.wide)
        first_.wideEnds.Reserve(rows);
    else
        first_.narrowEnds.Reserve(rows);
    for (ShortCells& column : later_) {
        column.bytes.Reserve(bytes);
        column.lengths.Reserve(rows);
        column.blockStarts.Reserve(rows / kBlockRows + 1);
    }
}

bool RowStore::Widen(CellBytes& column) {
    GrowBuffer<uint64_t> wide;
    const std::size_t rows = column.narrowEnds.size();
    // Keeps the old capacity, or one more than the rows when the ends were full. The column is
    // touched only after this succeeds.
    if (!wide.Reserve(column.narrowEnds.capacity() > rows ? column.narrowEnds.capacity()
                                                          : rows + 1))
        return false;
    for (std::size_t r = 0; r < rows; ++r)
        wide.PushBackUnchecked(column.narrowEnds[r]);
    column.wideEnds = std::move(wide);
    column.narrowEnds = GrowBuffer<uint32_t>();
    column.wide = true;
    return true;
}

void RowStore::UpdateFastRoom(CellBytes& column) const {
    // Zero limits fail the inline check for good, since that path writes 32-bit ends.
    if (column.wide) {
        column.fastBytes = column.fastEnds = 0;
        return;
    }
    const std::size_t bytes = column.bytes.PopulatedCapacity();
    // Capped at the limit so that an end written by the inline path never needs widening.
    column.fastBytes = bytes < narrowLimit_ ? bytes : static_cast<std::size_t>(narrowLimit_);
    column.fastEnds = column.narrowEnds.PopulatedCapacity();
}

void RowStore::UpdateFastRoom(ShortCells& column) {
    column.fastBytes = column.bytes.PopulatedCapacity();
    column.fastLengths = column.lengths.PopulatedCapacity();
    column.fastStarts = column.blockStarts.PopulatedCapacity();
}

bool RowStore::MakeRoomForCell(CellBytes& column, std::size_t size) {
    if (!column.bytes.MakeRoom(size)) return false;
    // With a limit of 10 and 8 bytes stored, a cell of 2 stays narrow and one of 3 widens the ends
    // first.
    if (!column.wide && column.bytes.size() + size > narrowLimit_ && !Widen(column)) return false;
    const bool room = column.wide ? column.wideEnds.MakeRoom(1) : column.narrowEnds.MakeRoom(1);
    UpdateFastRoom(column);
    return room;
}

bool RowStore::MakeRoomForCell(ShortCells& column, std::size_t size, int row) {
    // A block start is needed only by rows 0, 64, 128 and so on, and a long-cell entry only from
    // 255 bytes up. The limits are refreshed even on failure, as an earlier buffer may have grown.
    const bool room =
        column.bytes.MakeRoom(size) && column.lengths.MakeRoom(1) &&
        (static_cast<std::size_t>(row) % kBlockRows != 0 || column.blockStarts.MakeRoom(1)) &&
        (size < kLongCell || column.longCells.MakeRoom(1));
    UpdateFastRoom(column);
    return room;
}

void RowStore::AppendCellUnchecked(CellBytes& column, const char* bytes, std::size_t size) {
    column.bytes.AppendUnchecked(bytes, size);
    if (column.wide)
        column.wideEnds.PushBackUnchecked(column.bytes.size());
    else
        column.narrowEnds.PushBackUnchecked(static_cast<uint32_t>(column.bytes.size()));
}

void RowStore::AppendCellUnchecked(ShortCells& column, std::string_view cell, int row) {
    if (cell.size() < kLongCell) {
        AppendShortUnchecked(column, cell, row);
        return;
    }
    // Must come before the bytes are appended, while the size is still this cell's start.
    if (static_cast<std::size_t>(row) % kBlockRows == 0)
        column.blockStarts.PushBackUnchecked(column.bytes.size());
    column.bytes.AppendUnchecked(cell.data(), cell.size());
    column.lengths.PushBackUnchecked(kLongCell);
    column.longCells.PushBackUnchecked({static_cast<std::size_t>(row), cell.size()});
}

bool RowStore::AppendCellsGrowing(std::string_view first, std::string_view second) {
    if (rows_ == INT_MAX) return false;
    // The second text goes to the first later column; columns after it get an empty cell, so all
    // stay equally long.
    auto cell = [&](std::size_t later) { return later == 0 ? second : std::string_view(); };
    if (!MakeRoomForCell(first_, first.size())) return false;
    for (std::size_t c = 0; c < later_.size(); ++c)
        if (!MakeRoomForCell(later_[c], cell(c).size(), rows_)) return false;
    AppendCellUnchecked(first_, first.data(), first.size());
    for (std::size_t c = 0; c < later_.size(); ++c)
        AppendCellUnchecked(later_[c], cell(c), rows_);
    ++rows_;
    return true;
}

uint64_t RowStore::ShortCells::Length(std::size_t row) const {
    // 255 is only a marker, so a cell of exactly 255 bytes is looked up too. The binary search
    // relies on rows being appended in ascending order.
    if (lengths[row] != kLongCell) return lengths[row];
    const LongCell* const begin = longCells.data();
    const LongCell* const end = begin + longCells.size();
    const LongCell* const found = std::lower_bound(
        begin, end, row, [](const LongCell& cell, std::size_t r) { return cell.row < r; });
    return found != end && found->row == row ? found->length : 0;
}

std::string_view RowStore::Cell(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= ColumnCount()) return {};
    const std::size_t r = static_cast<std::size_t>(row);
    if (column == 0) {
        const uint64_t start = r == 0 ? 0 : first_.End(r - 1);
        return {first_.bytes.data() + start, static_cast<std::size_t>(first_.End(r) - start)};
    }
    const ShortCells& cells = later_[static_cast<std::size_t>(column) - 1];
    const std::size_t block = r / kBlockRows;
    // Row 130 lies in block 2: its start is blockStarts[2] plus the lengths of rows 128 and 129.
    // At most 63 lengths are added.
    uint64_t start = cells.blockStarts[block];
    for (std::size_t before = block * kBlockRows; before < r; ++before)
        start += cells.Length(before);
    return {cells.bytes.data() + start, static_cast<std::size_t>(cells.Length(r))};
}

ListColumnBytes RowStore::Column(int column) const {
    if (column != 0) return {};
    // One of the two end pointers is null, which tells the caller the width in use.
    if (first_.wide) return {first_.bytes.data(), nullptr, first_.wideEnds.data(), rows_};
    return {first_.bytes.data(), first_.narrowEnds.data(), nullptr, rows_};
}

bool RowStore::GrowRowColours() {
    // Up to the current row count at once, so a pass over all rows grows them only once.
    return colours_.rows.Resize(static_cast<std::size_t>(rows_), CellColours{});
}

void RowStore::SetRowColoursAnyLook(int row, Colour text, Colour background) {
    if (row < 0 || row >= rows_) return;
    const CellColours look{Packed(text), Packed(background)};
    const std::size_t r = static_cast<std::size_t>(row);
    uint64_t* const bits = colours_.rowLookBits.data();
    const uint64_t bit = uint64_t{1} << (r % 64);
    if (colours_.hasRowLook && !(colours_.rowLook == look)) {
        // A second look: this row keeps colours of its own.
        if (!EnsureRowColours(row)) return;
        colours_.rows[r] = look;
        colours_.rowsInUse = true;
        // The first and last look rows are not narrowed here; they only bound where bits may be
        // set.
        if (r / 64 < colours_.rowLookBits.size()) bits[r / 64] &= ~bit;
        return;
    }
    // Sized for all current rows, so 130 rows take 3 words. If that fails, the look is not yet
    // recorded and the row keeps its colours.
    if (colours_.rowLookBits.size() <= r / 64 &&
        !colours_.rowLookBits.ResizeZeroed((static_cast<std::size_t>(rows_) + 63) / 64))
        return;
    colours_.rowLook = look;
    colours_.hasRowLook = true;
    // Goes through the buffer instead of `bits`, which was taken before the resize.
    colours_.rowLookBits[r / 64] |= bit;
    if (row < colours_.rowLookFirst) colours_.rowLookFirst = row;
    if (row > colours_.rowLookLast) colours_.rowLookLast = row;
    // Colours of its own would override the look.
    if (colours_.rowsInUse && r < colours_.rows.size()) colours_.rows[r] = CellColours{};
}

void RowStore::ClearRowColours() {
    // A pass over the rows only when a second look was ever set; the search uses one.
    if (colours_.rowsInUse) colours_.rows.Fill(CellColours{});
    colours_.rowsInUse = false;
}

void RowStore::ClearRowLooks() {
    // Clears only the words that can hold set bits: rows 70 to 200 touch words 1 to 3. With no
    // look set, last is below first and nothing is cleared.
    if (colours_.rowLookLast >= colours_.rowLookFirst) {
        const std::size_t first = static_cast<std::size_t>(colours_.rowLookFirst) / 64;
        const std::size_t last = static_cast<std::size_t>(colours_.rowLookLast) / 64;
        std::memset(colours_.rowLookBits.data() + first, 0, (last - first + 1) * sizeof(uint64_t));
    }
    colours_.rowLookFirst = INT_MAX;
    colours_.rowLookLast = -1;
    colours_.hasRowLook = false;
}

void RowStore::SetAllRowsColours(Colour text, Colour background) {
    // Both layers override the base, so they are emptied before it is set.
    ClearRowColours();
    ClearRowLooks();
    colours_.base = {Packed(text), Packed(background)};
    // Rows appended later lie past this count and get no base colour.
    colours_.baseRows = rows_;
}

std::optional<Colour> RowStore::CellColour(int row, int column, ColourKind kind) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= ColumnCount()) return std::nullopt;
    const bool isText = kind == ColourKind::Text;
    auto pick = [isText](const CellColours& c) { return isText ? c.text : c.background; };
    const std::size_t r = static_cast<std::size_t>(row);
    // Zero can mean "not set" because Packed always sets bit 24: black is kept as 0x1000000 and
    // comes back as 0 after the final mask.
    uint32_t value = 0;
    if (r < colours_.rows.size()) value = pick(colours_.rows[r]);
    if (value == 0 && HasRowLook(r)) value = pick(colours_.rowLook);
    if (value == 0 && row < colours_.baseRows) value = pick(colours_.base);
    if (value == 0) return std::nullopt;
    return value & 0xFFFFFFu;
}

}  // namespace tk::detail
