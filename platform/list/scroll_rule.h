// SPDX-License-Identifier: GPL-3.0-or-later
// Where a list of rows of equal height scrolls to bring a row into view when partial
// visibility is enough: rows above the viewport come to its top, rows below to its bottom.
#pragma once
#include <cstdint>

namespace tk::detail {

struct ScrollFrame {
    int64_t rowHeight = 1;
    int64_t viewportHeight = 0;
    int64_t maximum = 0;  // the largest scroll offset
};

inline int64_t ScrollToShowRow(int64_t offset, int64_t row, const ScrollFrame& frame) {
    const int64_t top = row * frame.rowHeight;
    const int64_t bottom = top + frame.rowHeight;
    int64_t wanted;
    if (bottom <= offset)
        wanted = top;
    else if (top >= offset + frame.viewportHeight)
        wanted = bottom - frame.viewportHeight;
    else
        return offset;  // at least partly visible
    if (wanted > frame.maximum) wanted = frame.maximum;
    if (wanted < 0) wanted = 0;
    return wanted;
}

}  // namespace tk::detail
