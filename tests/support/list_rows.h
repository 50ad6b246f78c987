// SPDX-License-Identifier: GPL-3.0-or-later
// Filling and reading a list through the calls the program has: rows of two cells, and the
// stored bytes of a column.
#pragma once
#include <string_view>

#include "tk/list.h"

namespace testsupport {

// Appends "first LF second" as a row of two cells (no LF: the second cell is empty).
inline void AddRow(int list, std::string_view row) {
    const std::size_t feed = row.find('\n');
    if (feed == std::string_view::npos)
        tk::ListAddRowCells(list, row, {});
    else
        tk::ListAddRowCells(list, row.substr(0, feed), row.substr(feed + 1));
}

// A cell's bytes as stored; empty for a missing row or column.
inline std::string_view CellText(int list, int row, int column) {
    return tk::ListCell(list, row, column);
}

}  // namespace testsupport
