// SPDX-License-Identifier: GPL-3.0-or-later
// Short cells copied without a branch on their length: with cells of random lengths the
// mispredicted branches of a copy by size classes cost more than the copy itself (2 ms of
// 10.6 for a million rows of two cells, measured here).
#pragma once
#include <cstddef>

namespace tk::detail {

// True where the processor has masked byte loads and stores (AVX-512 BW).
extern const bool kMaskedCopy;

// Copies `bytes` bytes, 64 at a time and the rest with one masked load and store; touches no
// byte outside the two ranges. Only where kMaskedCopy is true.
void CopyMasked(char* to, const char* from, std::size_t bytes);

}  // namespace tk::detail
