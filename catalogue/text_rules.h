// SPDX-License-Identifier: GPL-3.0-or-later
// Upper-casing and finding on Windows-1252 bytes, as the search uses them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// a-z and 0xE0-0xFF become 32 lower (so ÷ becomes × and ÿ becomes ß); every other byte stays.
void UpperCase(std::string& text);
std::string UpperCased(std::string_view text);

// True when every byte of `pattern` occurs in a row, in order, in `text`. Bytes compare
// exactly; an empty pattern never matches.
bool Contains(std::string_view text, std::string_view pattern);

// One column of cells stored back to back: cell r spans [r == 0 ? 0 : ends[r - 1], ends[r]),
// the ends in 32 bits (`narrowEnds`) or in 64 (`wideEnds`).
struct CellColumn {
    const char* bytes = nullptr;
    const uint32_t* narrowEnds = nullptr;
    const uint64_t* wideEnds = nullptr;
    int rows = 0;
};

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
