// The rows of a report list without any toolkit: per column one contiguous buffer of cell bytes
// with an array of end offsets, and per cell an optional text and background colour.
#pragma once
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
    explicit RowStore(int columns = 1);

    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    // A column added after rows exist has an empty cell in each of them.
    bool AddColumn();

    // Room for `rows` rows and `bytes` cell bytes in total; a hint only.
    void Reserve(std::size_t rows, std::size_t bytes);
    // Splits the text at each line feed into cells; segments beyond the last column are
    // dropped, missing ones are empty. False (and nothing added) when memory runs out.
    bool AppendRow(std::string_view text);
    // The row AppendRow makes of "first LF second" when neither cell holds a line feed.
    bool AppendCells(std::string_view first, std::string_view second);
    int RowCount() const { return rows_; }
    // Empty for a missing row or column.
    std::string_view Cell(int row, int column) const;
    ListColumnBytes Column(int column) const;

    // Colours of missing rows or columns are ignored.
    void SetCellColour(int row, int column, ColourKind kind, Colour colour);
    void SetRowColours(int row, Colour text, Colour background);
    void SetAllRowsColours(Colour text, Colour background);
    std::optional<Colour> CellColour(int row, int column, ColourKind kind) const;

  private:
    struct CellBytes {
        GrowBuffer<char> bytes;
        GrowBuffer<uint64_t> ends;
    };
    // A colour is kept as 24-bit RGB plus a bit saying it is set; 0 means not set.
    struct CellColours {
        uint32_t text = 0;
        uint32_t background = 0;
    };
    struct Colours {
        // Row-major, one pair per cell; allocated with the first single-cell colour.
        GrowBuffer<CellColours> cells;
        // Set by SetAllRowsColours for the rows that existed then; single cells override it.
        uint32_t baseText = 0;
        uint32_t baseBackground = 0;
        int baseRows = 0;
        // Rows with single-cell colours since the last SetAllRowsColours, so that clearing them
        // costs what was set, not the whole list. `touchedAll` once the list grows too long.
        std::vector<int> touched;
        bool touchedAll = false;
    };

    bool EnsureCellColours(int row) {
        return colours_.cells.size() >= (static_cast<std::size_t>(row) + 1) * columns_.size() ||
               GrowCellColours();
    }
    bool GrowCellColours();
    void Touch(int row) {
        if (colours_.touchedAll || (!colours_.touched.empty() && colours_.touched.back() == row))
            return;
        TouchNewRow(row);
    }
    void TouchNewRow(int row);
    // The row's cells set to `value`; the usual two columns without a loop.
    void FillRow(int row, CellColours value) {
        const std::size_t stride = columns_.size();
        CellColours* cells = colours_.cells.data() + static_cast<std::size_t>(row) * stride;
        if (stride == 2) {
            cells[0] = value;
            cells[1] = value;
            return;
        }
        for (std::size_t c = 0; c < stride; ++c)
            cells[c] = value;
    }
    void ClearCellColours();

    std::vector<CellBytes> columns_;
    int rows_ = 0;
    Colours colours_;
};

}  // namespace tk::detail
