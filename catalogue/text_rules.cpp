// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/text_rules.h"

#include <algorithm>
#include <cstring>

#include "catalogue/byte_find.h"

namespace {

unsigned char UpperCaseByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || c >= 0xE0 ? static_cast<unsigned char>(c - 32) : c;
}

// The row whose cell holds byte offset `offset`, searching from `row` on: the first row whose
// end lies beyond the offset. Hits cluster: the next few rows are looked at one by one, then
// gallop before the binary search. `offset` lies before the last end.
template <class End>
int RowOfOffset(const End* ends, int rows, uint64_t offset, int row) {
    for (const int near = std::min(rows - 1, row + 4); row < near; ++row)
        if (ends[row] > offset) return row;
    if (ends[row] > offset) return row;
    int low = row + 1;
    int step = 1;
    while (low + step < rows && ends[low + step - 1] <= offset) {
        low += step;
        step *= 2;
    }
    const int high = std::min(rows, low + step);
    return static_cast<int>(std::upper_bound(ends + low, ends + high, offset) - ends);
}

template <class End>
int NextMatchingRowIn(const char* bytes, const End* ends, int rows, std::string_view pattern,
                      int fromRow) {
    const uint64_t total = ends[rows - 1];
    uint64_t offset = fromRow == 0 ? 0 : ends[fromRow - 1];
    int row = fromRow;
    while (offset < total && total - offset >= pattern.size()) {
        const std::size_t left = static_cast<std::size_t>(total - offset);
        // Most of the bytes in vectorised steps; the last few, or all on a processor without
        // them, by memmem.
        const BulkFind bulk = FindBytesInBulk({bytes + offset, left}, pattern);
        uint64_t at = offset + bulk.hit;
        if (bulk.hit >= left) {
            if (bulk.scanned >= left) return -1;
            const char* rest = bytes + offset + bulk.scanned;
            const void* hit = memmem(rest, left - bulk.scanned, pattern.data(), pattern.size());
            if (hit == nullptr) return -1;
            at = static_cast<uint64_t>(static_cast<const char*>(hit) - bytes);
        }
        row = RowOfOffset(ends, rows, at, row);
        if (at + pattern.size() <= ends[row]) return row;
        // No later start in the same cell can fit either.
        offset = ends[row];
        ++row;
        if (row >= rows) return -1;
    }
    return -1;
}

}  // namespace

void UpperCase(std::string& text) {
    for (char& c : text)
        c = static_cast<char>(UpperCaseByte(static_cast<unsigned char>(c)));
}

std::string UpperCased(std::string_view text) {
    std::string result(text);
    UpperCase(result);
    return result;
}

bool Contains(std::string_view text, std::string_view pattern) {
    return !pattern.empty() && text.find(pattern) != std::string_view::npos;
}

int NextMatchingRow(const CellColumn& column, std::string_view pattern, int fromRow) {
    if (pattern.empty() || fromRow < 0 || fromRow >= column.rows) return -1;
    if (column.narrowEnds != nullptr)
        return NextMatchingRowIn(column.bytes, column.narrowEnds, column.rows, pattern, fromRow);
    if (column.wideEnds != nullptr)
        return NextMatchingRowIn(column.bytes, column.wideEnds, column.rows, pattern, fromRow);
    return -1;
}

std::string MatchCountText(int matches) {
    if (matches <= 0) return "Kein Treffer";
    return std::to_string(matches) + " Treffer";
}
