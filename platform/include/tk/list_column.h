// SPDX-License-Identifier: GPL-3.0-or-later
// One column of the report list as it is stored, for code that reads it without the toolkit.
#pragma once
#include <cstdint>

namespace tk {

// One column's bytes: cell r spans [r == 0 ? 0 : ends[r - 1], ends[r]) of `bytes`, the ends in
// 32 bits while the column's bytes fit (`narrowEnds`), else in 64 (`wideEnds`); the other is
// null. Valid until the next row is added.
struct ListColumnBytes {
    const char* bytes = nullptr;
    const uint32_t* narrowEnds = nullptr;
    const uint64_t* wideEnds = nullptr;
    int rows = 0;
};

}  // namespace tk
