// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/scroll_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tk::detail::ScrollFrame;
using tk::detail::ScrollToShowRow;

// 100 rows of 10 pixels in a viewport 35 high.
constexpr ScrollFrame kFrame{10, 35, 100 * 10 - 35};

TEST(ScrollRule, SingleRows) {
    struct Case {
        int64_t offset;
        int64_t row;
        int64_t result;
    };
    const Case cases[] = {
        {0, 0, 0},     // fully visible
        {5, 0, 5},     // partly visible at the top
        {0, 3, 0},     // partly visible at the bottom
        {50, 8, 50},   // partly visible at the bottom edge
        {50, 4, 40},   // its bottom edge just at the offset: above
        {50, 2, 20},   // above: comes to the top
        {50, 3, 30},   // its bottom edge just at the offset: above
        {0, 5, 25},    // below: comes to the bottom
        {0, 4, 15},    // its top edge just at the viewport's end: below
        {0, 99, 965},  // the last row ends at the maximum
        {965, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollToShowRow(c.offset, c.row, kFrame), c.result)
            << "offset " << c.offset << ", row " << c.row;
}

TEST(ScrollRule, ShortListsDoNotScroll) {
    const ScrollFrame frame{10, 35, 0};  // three rows fit
    EXPECT_EQ(ScrollToShowRow(0, 2, frame), 0);
    EXPECT_EQ(ScrollToShowRow(0, 3, frame), 0);
}

TEST(ScrollRule, RowsInOrderCanEndElsewhereThanTheLastAlone) {
    // From 500 the row 52 (520-530) is visible; an earlier match above scrolls first.
    int64_t offset = 500;
    EXPECT_EQ(ScrollToShowRow(offset, 52, kFrame), 500);
    for (int64_t row : {10, 52})
        offset = ScrollToShowRow(offset, row, kFrame);
    EXPECT_EQ(offset, 495);
}

}  // namespace
