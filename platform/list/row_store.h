// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a report list without any toolkit: per column one contiguous buffer of cell bytes,
// and colours that cost nothing until a row differs. The first column, the one searched, has an
// array of end offsets; the others keep a byte of length per cell and the start of every 64th,
// a fifth of the room, as only the rows on screen are read from them.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "list/grow_buffer.h"
#include "tk/list.h"

namespace tk::detail {

class RowStore {
  public:
    // The first column's ends are kept in 32 bits while its bytes stay within `narrowLimit`;
    // past it they are widened to 64 bits.
    explicit RowStore(int columns = 1, uint64_t narrowLimit = UINT32_MAX);

    int ColumnCount() const { return static_cast<int>(later_.size()) + 1; }
    // A column added after rows exist has an empty cell in each of them.
    bool AddColumn();

    // Room for `rows` rows and `bytes` cell bytes in total; a hint only.
    void Reserve(std::size_t rows, std::size_t bytes);
    // Appends a row of two cells (a store of one column keeps the first, further columns
    // stay empty). False (and nothing added) when memory runs out.
    [[gnu::always_inline]] bool AppendCells(std::string_view first, std::string_view second) {
        // The loader's case, once per row: two columns with room in present pages.
        if (later_.size() == 1 && rows_ < INT_MAX && FitsNarrow(first_, first.size()) &&
            FitsShort(later_[0], second.size(), rows_)) {
            AppendNarrowUnchecked(first_, first);
            AppendShortUnchecked(later_[0], second, rows_);
            ++rows_;
            return true;
        }
        return AppendCellsGrowing(first, second);
    }
    int RowCount() const { return rows_; }
    // Empty for a missing row or column.
    std::string_view Cell(int row, int column) const;
    // The first column's bytes and ends; empty for any other column.
    ListColumnBytes Column(int column) const;

    // Colours of missing rows are ignored; a row's colours hold for every cell of it.
    [[gnu::always_inline]] void SetRowColours(int row, Colour text, Colour background) {
        // A search's case, once per match: one more row of the look the rows before took.
        const std::size_t r = static_cast<std::size_t>(row);
        if (row >= 0 && row < rows_ && colours_.hasRowLook && !colours_.rowsInUse &&
            r / 64 < colours_.rowLookBits.size() &&
            colours_.rowLook == CellColours{Packed(text), Packed(background)}) {
            colours_.rowLookBits[r / 64] |= uint64_t{1} << (r % 64);
            if (row < colours_.rowLookFirst) colours_.rowLookFirst = row;
            if (row > colours_.rowLookLast) colours_.rowLookLast = row;
            return;
        }
        SetRowColoursAnyLook(row, text, background);
    }
    void SetAllRowsColours(Colour text, Colour background);
    std::optional<Colour> CellColour(int row, int column, ColourKind kind) const;

  private:
    // The first column.
    struct CellBytes {
        GrowBuffer<char> bytes;
        GrowBuffer<uint32_t> narrowEnds;
        GrowBuffer<uint64_t> wideEnds;  // used instead once `wide`
        bool wide = false;
        // Narrow appends with the bytes up to `fastBytes` and the ends up to `fastEnds` need
        // no check of room, pages or limit; both 0 once wide.
        std::size_t fastBytes = 0;
        std::size_t fastEnds = 0;

        uint64_t End(std::size_t row) const { return wide ? wideEnds[row] : narrowEnds[row]; }
    };
    // A later column: a cell's start is its block's start and the lengths before it there.
    static constexpr std::size_t kBlockRows = 64;
    static constexpr uint8_t kLongCell = 255;  // the length is in `longCells`
    struct LongCell {
        std::size_t row;
        uint64_t length;
    };
    struct ShortCells {
        GrowBuffer<char> bytes;
        GrowBuffer<uint8_t> lengths;
        GrowBuffer<uint64_t> blockStarts;  // where rows 0, 64, 128 ... begin
        GrowBuffer<LongCell> longCells;    // in row order
        // Appends of short cells with the bytes up to `fastBytes`, the lengths up to
        // `fastLengths` and the starts up to `fastStarts` need no check of room or pages.
        std::size_t fastBytes = 0;
        std::size_t fastLengths = 0;
        std::size_t fastStarts = 0;

        uint64_t Length(std::size_t row) const;
    };
    // A colour is kept as 24-bit RGB plus a bit saying it is set; 0 means not set.
    struct CellColours {
        uint32_t text = 0;
        uint32_t background = 0;
        bool operator==(const CellColours&) const = default;
    };
    struct Colours {
        // Set by SetAllRowsColours for the rows that existed then.
        CellColours base;
        int baseRows = 0;
        // Rows coloured whole by SetRowColours in `rowLook`, the first look since the last
        // SetAllRowsColours: one bit per row, allocated with the first such row as zero pages
        // that cost nothing until written. Rows of any other look keep colours of their own.
        GrowBuffer<uint64_t> rowLookBits;
        CellColours rowLook;
        bool hasRowLook = false;
        int rowLookFirst = INT_MAX;  // the rows whose bit may be set
        int rowLookLast = -1;
        // One pair per row, for rows of a second look; allocated with the first such row.
        // Overrides the row look and the base. `rowsInUse` since the last SetAllRowsColours.
        GrowBuffer<CellColours> rows;
        bool rowsInUse = false;
    };

    static uint32_t Packed(Colour colour) { return (colour & 0xFFFFFFu) | (1u << 24); }
    void SetRowColoursAnyLook(int row, Colour text, Colour background);

    [[gnu::always_inline]] static bool FitsNarrow(const CellBytes& column, std::size_t size) {
        return column.bytes.size() + size <= column.fastBytes &&
               column.narrowEnds.size() < column.fastEnds;
    }
    [[gnu::always_inline]] static bool FitsShort(const ShortCells& column, std::size_t size,
                                                 int row) {
        return size < kLongCell && column.bytes.size() + size <= column.fastBytes &&
               column.lengths.size() < column.fastLengths &&
               (static_cast<std::size_t>(row) % kBlockRows != 0 ||
                column.blockStarts.size() < column.fastStarts);
    }
    void UpdateFastRoom(CellBytes& column) const;
    static void UpdateFastRoom(ShortCells& column);
    [[gnu::always_inline]] static void AppendNarrowUnchecked(CellBytes& column,
                                                             std::string_view cell) {
        column.bytes.AppendUnchecked(cell.data(), cell.size());
        column.narrowEnds.PushBackUnchecked(static_cast<uint32_t>(column.bytes.size()));
    }
    [[gnu::always_inline]] static void AppendShortUnchecked(ShortCells& column,
                                                            std::string_view cell, int row) {
        if (static_cast<std::size_t>(row) % kBlockRows == 0)
            column.blockStarts.PushBackUnchecked(column.bytes.size());
        column.bytes.AppendUnchecked(cell.data(), cell.size());
        column.lengths.PushBackUnchecked(static_cast<uint8_t>(cell.size()));
    }
    bool AppendCellsGrowing(std::string_view first, std::string_view second);
    // Makes sure a row can take one more cell of `size` bytes in `column`: room for the bytes
    // and the end, widening the ends first when the column would grow past the limit.
    bool MakeRoomForCell(CellBytes& column, std::size_t size);
    static bool MakeRoomForCell(ShortCells& column, std::size_t size, int row);
    static void AppendCellUnchecked(CellBytes& column, const char* bytes, std::size_t size);
    static void AppendCellUnchecked(ShortCells& column, std::string_view cell, int row);
    bool Widen(CellBytes& column);

    bool EnsureRowColours(int row) {
        return colours_.rows.size() > static_cast<std::size_t>(row) || GrowRowColours();
    }
    bool GrowRowColours();
    bool HasRowLook(std::size_t row) const {
        return row / 64 < colours_.rowLookBits.size() &&
               (colours_.rowLookBits[row / 64] >> (row % 64) & 1) != 0;
    }
    void ClearRowColours();
    void ClearRowLooks();

    CellBytes first_;
    std::vector<ShortCells> later_;
    uint64_t narrowLimit_;
    int rows_ = 0;
    Colours colours_;
};

}  // namespace tk::detail
