#include "catalogue/text_rules.h"

#include <algorithm>
#include <cstring>

namespace {

unsigned char UpperCaseByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || c >= 0xE0 ? static_cast<unsigned char>(c - 32) : c;
}

// The row whose cell holds byte offset `offset`, searching from `row` on: the first row whose
// end lies beyond the offset. Hits cluster, so gallop before the binary search.
int RowOfOffset(const CellColumn& column, uint64_t offset, int row) {
    const uint64_t* ends = column.ends;
    if (ends[row] > offset) return row;
    int low = row + 1;
    int step = 1;
    while (low + step < column.rows && ends[low + step - 1] <= offset) {
        low += step;
        step *= 2;
    }
    const int high = std::min(column.rows, low + step);
    return static_cast<int>(std::upper_bound(ends + low, ends + high, offset) - ends);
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
    const uint64_t total = column.ends[column.rows - 1];
    uint64_t offset = fromRow == 0 ? 0 : column.ends[fromRow - 1];
    int row = fromRow;
    while (offset < total && total - offset >= pattern.size()) {
        const void* hit =
            memmem(column.bytes + offset, total - offset, pattern.data(), pattern.size());
        if (hit == nullptr) return -1;
        const uint64_t at = static_cast<uint64_t>(static_cast<const char*>(hit) - column.bytes);
        row = RowOfOffset(column, at, row);
        if (at + pattern.size() <= column.ends[row]) return row;
        // No later start in the same cell can fit either.
        offset = column.ends[row];
        ++row;
        if (row >= column.rows) return -1;
    }
    return -1;
}

std::string MatchCountText(int matches) {
    if (matches <= 0) return "Kein Treffer";
    return std::to_string(matches) + " Treffer";
}
