// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a report list without any toolkit: per column one contiguous buffer of cell bytes
// with an array of end offsets, and colours that cost nothing until a row differs.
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
    // Ends are kept in 32 bits while a column's bytes stay within `narrowLimit`; past it that
    // column's ends are widened to 64 bits.
    explicit RowStore(int columns = 1, uint64_t narrowLimit = UINT32_MAX);

    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    // A column added after rows exist has an empty cell in each of them.
    bool AddColumn();

    // Room for `rows` rows and `bytes` cell bytes in total; a hint only.
    void Reserve(std::size_t rows, std::size_t bytes);
    // Appends a row of two cells (a store of one column keeps the first, further columns
    // stay empty). False (and nothing added) when memory runs out.
    [[gnu::always_inline]] bool AppendCells(std::string_view first, std::string_view second) {
        // The loader's case, once per row: two narrow columns with room in present pages.
        if (columns_.size() == 2 && rows_ < INT_MAX && FitsNarrow(columns_[0], first.size()) &&
            FitsNarrow(columns_[1], second.size())) {
            AppendNarrowUnchecked(columns_[0], first);
            AppendNarrowUnchecked(columns_[1], second);
            ++rows_;
            return true;
        }
        return AppendCellsGrowing(first, second);
    }
    int RowCount() const { return rows_; }
    // Empty for a missing row or column.
    std::string_view Cell(int row, int column) const;
    ListColumnBytes Column(int column) const;

    // Colours of missing rows are ignored; a row's colours hold for every cell of it.
    void SetRowColours(int row, Colour text, Colour background);
    void SetAllRowsColours(Colour text, Colour background);
    std::optional<Colour> CellColour(int row, int column, ColourKind kind) const;

  private:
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

    [[gnu::always_inline]] static bool FitsNarrow(const CellBytes& column, std::size_t size) {
        return column.bytes.size() + size <= column.fastBytes &&
               column.narrowEnds.size() < column.fastEnds;
    }
    void UpdateFastRoom(CellBytes& column) const;
    [[gnu::always_inline]] static void AppendNarrowUnchecked(CellBytes& column,
                                                             std::string_view cell) {
        column.bytes.AppendUnchecked(cell.data(), cell.size());
        column.narrowEnds.PushBackUnchecked(static_cast<uint32_t>(column.bytes.size()));
    }
    bool AppendCellsGrowing(std::string_view first, std::string_view second);
    // Makes sure a row can take one more cell of `size` bytes in `column`: room for the bytes
    // and the end, widening the ends first when the column would grow past the limit.
    bool MakeRoomForCell(CellBytes& column, std::size_t size);
    static void AppendCellUnchecked(CellBytes& column, const char* bytes, std::size_t size);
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

    std::vector<CellBytes> columns_;
    uint64_t narrowLimit_;
    int rows_ = 0;
    Colours colours_;
};

}  // namespace tk::detail
