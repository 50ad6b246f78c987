// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

using tk::placement::CentreOnScreen;
using tk::placement::CentreOverWindow;
using tk::placement::Point;
using tk::placement::Rect;

// Checks the arithmetic that centres a new window on a screen or over another window. Both rules
// are plain functions of rectangles and sizes, so the tables run without a display. The two differ
// at the edges: on a screen the window size is limited to that of the screen, while over a window
// negative results become 0.
struct ScreenCase {
    const char* name;
    Rect screen;
    int outerWidth, outerHeight;
    Point expected;
};

// Names the case in test listings.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class CentredOnScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CentredOnScreen, ByTheRule) {
    const auto& c = GetParam();
    EXPECT_EQ(CentreOnScreen(c.screen, c.outerWidth, c.outerHeight), c.expected);
}

// The first row gives (1024 - 504) / 2 = 260 and (768 - 316) / 2 = 226; one pixel more in size
// gives 519 / 2 = 259 and 451 / 2 = 225. The second screen starts at x 1920, which is added after
// halving: 1920 + 260 = 2180.
INSTANTIATE_TEST_SUITE_P(
    Table, CentredOnScreen,
    ::testing::Values(
        ScreenCase{"Centred", {0, 0, 1024, 768}, 504, 316, {260, 226}},
        // Odd differences are halved toward zero.
        ScreenCase{"OddDifferencesHalvedTowardZero", {0, 0, 1024, 768}, 505, 317, {259, 225}},
        // The outer size counts as at most the screen's.
        ScreenCase{"LargerThanTheScreen", {0, 0, 400, 300}, 504, 316, {0, 0}},
        ScreenCase{"WiderThanTheScreen", {0, 0, 400, 768}, 504, 316, {0, 226}},
        ScreenCase{"SecondScreen", {1920, 0, 1024, 768}, 504, 316, {2180, 226}}),
    [](const auto& info) { return std::string(info.param.name); });

struct OverCase {
    const char* name;
    // Without a value there is nothing to centre over, and the result is the origin.
    std::optional<Rect> active;
    int outerWidth, outerHeight;
    Point expected;
};

// Names the case in test listings.
void PrintTo(const OverCase& c, std::ostream* os) {
    *os << c.name;
}

class CentredOverWindow : public ::testing::TestWithParam<OverCase> {};

TEST_P(CentredOverWindow, ByTheRule) {
    const auto& c = GetParam();
    EXPECT_EQ(CentreOverWindow(c.active, c.outerWidth, c.outerHeight), c.expected);
}

// The first row gives 100 + (510 - 306) / 2 = 202 and 50 + (340 - 296) / 2 = 72. The axes are
// limited separately: to the left of the screen x is -500 + 102 = -398 and becomes 0, while y
// stays at 400 + 22 = 422.
INSTANTIATE_TEST_SUITE_P(
    Table, CentredOverWindow,
    ::testing::Values(OverCase{"Centred", Rect{100, 50, 510, 340}, 306, 296, {202, 72}},
                      // (100 - 305) / 2 is -102 toward zero, not -103.
                      OverCase{
                          "NegativeHalfTowardZero", Rect{200, 200, 100, 100}, 305, 305, {98, 98}},
                      // Negative coordinates become 0.
                      OverCase{"NegativeBecomesZero", Rect{10, -50, 100, 100}, 305, 100, {0, 0}},
                      OverCase{"LeftOfTheScreen", Rect{-500, 400, 510, 340}, 306, 296, {0, 422}},
                      OverCase{"NoActiveWindow", std::nullopt, 306, 296, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
