// SPDX-License-Identifier: GPL-3.0-or-later
// Where the lines of a block of catalogue bytes end, found for the whole block at once.
#pragma once
#include <cstddef>
#include <cstdint>

// CR, LF and NUL each end a line.
inline bool IsLineEnd(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

// Writes the position of every line end of `bytes` to `out`, in order, and returns how many:
// every CR, LF and NUL except an LF directly after a CR within `bytes`. `out` has room for
// one per byte and 64 more.
std::size_t ListLineEnds(const char* bytes, std::size_t size, uint32_t* out);
