// SPDX-License-Identifier: GPL-3.0-or-later
// Upper-casing and finding on Windows-1252 bytes, as the search uses them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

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

// Calls `sink(context, row)` for each matching row from `fromRow` on, in row order, while it
// returns true: one scan that keeps its place from hit to hit.
using MatchSink = bool (*)(void* context, int row);
void ScanMatchingRows(const CellColumn& column, std::string_view pattern, int fromRow,
                      MatchSink sink, void* context);

// Calls `onMatch(row)` for every matching row, in row order.
template <class OnMatch>
void ForEachMatchingRow(const CellColumn& column, std::string_view pattern, OnMatch&& onMatch) {
    using Callable = std::remove_reference_t<OnMatch>;
    const MatchSink sink = [](void* context, int row) {
        (*static_cast<Callable*>(context))(row);
        return true;
    };
    ScanMatchingRows(column, pattern, 0, sink,
                     const_cast<void*>(static_cast<const void*>(std::addressof(onMatch))));
}

// What a screen reader says when a search is done: "Kein Treffer", "1 Treffer", "2 Treffer".
std::string MatchCountText(int matches);
