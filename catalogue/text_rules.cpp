// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/text_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "catalogue/byte_find.h"

#ifdef __x86_64__
#include <emmintrin.h>
#endif

namespace {

unsigned char UpperCaseByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || c >= 0xE0 ? static_cast<unsigned char>(c - 32) : c;
}

// Past the next few rows, the row of an offset is found by galloping, then a binary search.
template <class End>
int RowByGalloping(const End* ends, int rows, uint64_t offset, int row) {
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

// The row whose cell holds byte offset `offset`, searching from `row` on: the first row whose
// end lies beyond the offset. `offset` lies before the last end.
template <class End>
int RowOfOffset(const End* ends, int rows, uint64_t offset, int row) {
    for (const int near = std::min(rows - 1, row + 4); row < near; ++row)
        if (ends[row] > offset) return row;
    return RowByGalloping(ends, rows, offset, row);
}

#ifdef __x86_64__
// Hits cluster, and how many rows lie between two is anyone's guess: the next 16 ends are
// compared at once, which costs no mispredicted branch per row.
template <>
int RowOfOffset(const uint32_t* ends, int rows, uint64_t offset, int row) {
    constexpr int kWindow = 16;
    if (rows - row >= kWindow) {
        // Unsigned order through the signed comparison.
        const __m128i bias = _mm_set1_epi32(INT32_MIN);
        const __m128i at = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(offset)), bias);
        auto beyond = [&](int k) {
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends + row + k));
            return _mm_cmpgt_epi32(_mm_xor_si128(e, bias), at);
        };
        const __m128i lanes = _mm_packs_epi16(_mm_packs_epi32(beyond(0), beyond(4)),
                                              _mm_packs_epi32(beyond(8), beyond(12)));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(lanes));
        if (mask != 0) return row + __builtin_ctz(mask);
        return RowByGalloping(ends, rows, offset, row + kWindow);
    }
    for (; row < rows - 1; ++row)
        if (ends[row] > offset) return row;
    return row;
}
#endif

template <class End>
void ScanIn(const char* bytes, const End* ends, int rows, std::string_view pattern, int row,
            MatchSink sink, void* context) {
    const uint64_t total = ends[rows - 1];
    uint64_t offset = row == 0 ? 0 : ends[row - 1];
    // One byte is left whole to memmem, which takes it at full speed.
    const bool oneByte = pattern.size() == 1;
    while (offset < total && total - offset >= pattern.size()) {
        const std::size_t left = static_cast<std::size_t>(total - offset);
        // Most of the bytes in vectorised steps; the last few, or all on a processor without
        // them, by memmem.
        const BulkFind bulk =
            oneByte ? BulkFind{left, 0} : FindBytesInBulk({bytes + offset, left}, pattern);
        uint64_t at = offset + bulk.hit;
        if (bulk.hit >= left) {
            if (bulk.scanned >= left) return;
            const char* rest = bytes + offset + bulk.scanned;
            const void* hit = memmem(rest, left - bulk.scanned, pattern.data(), pattern.size());
            if (hit == nullptr) return;
            at = static_cast<uint64_t>(static_cast<const char*>(hit) - bytes);
        }
        row = RowOfOffset(ends, rows, at, row);
        // On from the next cell: one match is enough for a row, and when this hit runs past
        // the cell's end no later start in it can fit either.
        offset = ends[row];
        if (at + pattern.size() <= offset && !sink(context, row)) return;
        if (++row >= rows) return;
    }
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

void ScanMatchingRows(const CellColumn& column, std::string_view pattern, int fromRow,
                      MatchSink sink, void* context) {
    if (pattern.empty() || fromRow < 0 || fromRow >= column.rows) return;
    if (column.narrowEnds != nullptr)
        ScanIn(column.bytes, column.narrowEnds, column.rows, pattern, fromRow, sink, context);
    else if (column.wideEnds != nullptr)
        ScanIn(column.bytes, column.wideEnds, column.rows, pattern, fromRow, sink, context);
}

int NextMatchingRow(const CellColumn& column, std::string_view pattern, int fromRow) {
    int found = -1;
    const MatchSink first = [](void* context, int row) {
        *static_cast<int*>(context) = row;
        return false;
    };
    ScanMatchingRows(column, pattern, fromRow, first, &found);
    return found;
}

std::string MatchCountText(int matches) {
    if (matches <= 0) return "Kein Treffer";
    return std::to_string(matches) + " Treffer";
}
