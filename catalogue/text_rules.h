// SPDX-License-Identifier: GPL-3.0-or-later
// Upper-casing and finding on Windows-1252 bytes, as the search uses them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "tk/list_column.h"

// a-z and 0xE0-0xFF become 32 lower (so ÷ becomes × and ÿ becomes ß); every other byte stays.
void UpperCase(std::string& text);
std::string UpperCased(std::string_view text);

// True when every byte of `pattern` occurs in a row, in order, in `text`. Bytes compare
// exactly; an empty pattern never matches.
bool Contains(std::string_view text, std::string_view pattern);

// The list's column of abbreviations as the layer stores it, cells back to back.
using CellColumn = tk::ListColumnBytes;

// The first row at or after `fromRow` whose cell contains `pattern`, or -1. One scan over the
// column's bytes; a hit that runs across the end of its cell does not count.
int NextMatchingRow(const CellColumn& column, std::string_view pattern, int fromRow);

// Calls `onMatch(row)` for every matching row, in row order.
template <class OnMatch>
void ForEachMatchingRow(const CellColumn& column, std::string_view pattern, OnMatch&& onMatch) {
    for (int row = NextMatchingRow(column, pattern, 0); row >= 0;
         row = NextMatchingRow(column, pattern, row + 1))
        onMatch(row);
}

// What a screen reader says when a search is done: "Kein Treffer", "1 Treffer", "2 Treffer".
std::string MatchCountText(int matches);
