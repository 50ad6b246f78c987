// SPDX-License-Identifier: GPL-3.0-or-later
// The report list: rows of cells whose text is Windows-1252 bytes, kept in contiguous storage.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tk/list_column.h"

namespace tk {

// 24-bit RGB, red in the low byte.
using Colour = uint32_t;
inline constexpr Colour Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | g << 8 | b << 16;
}

enum class ColourKind { Text, Background };

// Sunken border, full-row single selection, grid lines, no sorting, a header that does not
// react to clicks; the first column is created with the list.
void AddList(int id, int x, int y, int width, int height, std::string_view column0Title,
             int column0Width);
void ListAddColumn(int id, std::string_view title, int width);

// Hint before many rows are added: the expected number of rows and of text bytes.
void ListReserve(int id, std::size_t rows, std::size_t bytes);
// Appends a row of two cells taken as they are (a list of one column keeps the first; further
// columns stay empty).
void ListAddRowCells(int id, std::string_view column0, std::string_view column1);
int ListRowCount(int id);

// The first column's bytes (tk/list_column.h), for a search over them; empty for any other.
ListColumnBytes ListColumn(int id, int column);
// One cell's bytes as stored; empty for a missing row or column. Valid until the next row is
// added.
std::string_view ListCell(int id, int row, int column);

// Colours of every cell of one row, or of every row; a row without any shows the list's
// default. Missing rows are ignored.
void ListSetRowColours(int id, int row, Colour text, Colour background);
void ListSetAllRowsColours(int id, Colour text, Colour background);
// Scrolls only when the row is not even partly visible. Applied when the toolkit next paints.
void ListBringIntoView(int id, int row);

}  // namespace tk
