// SPDX-License-Identifier: GPL-3.0-or-later
// Turning the pieces of code that the line tables describe into the executable's table.
#pragma once
#include <cstdint>
#include <vector>

#include "fault/statement_table.h"

struct CodePiece {
    uint64_t start;
    uint64_t end;  // one past the last byte
    uint32_t number;
};

// The table's ranges: sorted, neighbours with the same number merged, a range of number 0
// wherever no piece lies, and one of number 0 at the end of the last piece. Pieces may come
// in any order; where they overlap the one starting first wins. Starts are made relative to
// `base`; empty when a start lies below it or beyond 32 bits from it.
std::vector<StatementRange> RangesOfPieces(std::vector<CodePiece> pieces, uint64_t base);
