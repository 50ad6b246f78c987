// SPDX-License-Identifier: GPL-3.0-or-later
#include "statement_ranges.h"

#include <algorithm>

// Sweeps the pieces once in address order, with end marking how far the code is already assigned.
// Each piece contributes only what lies beyond end, and gaps become ranges of number 0. The add
// helper drops a start that would not change the number and reports addresses outside the 32-bit
// reach.
std::vector<StatementRange> RangesOfPieces(std::vector<CodePiece> pieces, uint64_t base) {
    // Stable, so of two pieces with the same start the one given first wins.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const CodePiece& a, const CodePiece& b) { return a.start < b.start; });
    std::vector<StatementRange> ranges;
    uint64_t end = 0;
    auto add = [&](uint64_t start, uint32_t number) {
        if (!ranges.empty() && ranges.back().number == number) return true;
        if (start < base || start - base > UINT32_MAX) return false;
        const auto offset = static_cast<uint32_t>(start - base);
        if (!ranges.empty() && ranges.back().start == offset)
            ranges.back().number = number;
        else
            ranges.push_back({offset, number});
        // A change back to the number before the last range may merge again.
        if (ranges.size() >= 2 && ranges[ranges.size() - 2].number == number) ranges.pop_back();
        return true;
    };
    for (const CodePiece& piece : pieces) {
        if (piece.end <= piece.start || piece.end <= end) continue;
        // After a piece from 0 to 10, one from 5 to 20 counts from 10.
        const uint64_t start = std::max(piece.start, end);
        if (!ranges.empty() && start > end && !add(end, 0)) return {};
        if (!add(start, piece.number)) return {};
        end = piece.end;
    }
    if (!ranges.empty() && !add(end, 0)) return {};
    if (!ranges.empty() && ranges.front().number == 0) ranges.erase(ranges.begin());
    return ranges;
}
