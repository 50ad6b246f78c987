#include "core/window_placement.h"

#include <gtest/gtest.h>

namespace {

using tk::placement::CentreOnScreen;
using tk::placement::CentreOverWindow;
using tk::placement::Point;
using tk::placement::Rect;

struct ScreenCase {
    Rect screen;
    int outerWidth, outerHeight;
    Point expected;
};

class CentredOnScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CentredOnScreen, ByTheRule) {
    const auto& c = GetParam();
    EXPECT_EQ(CentreOnScreen(c.screen, c.outerWidth, c.outerHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CentredOnScreen,
                         ::testing::Values(ScreenCase{{0, 0, 1024, 768}, 504, 316, {260, 226}},
                                           // Odd differences are halved toward zero.
                                           ScreenCase{{0, 0, 1024, 768}, 505, 317, {259, 225}},
                                           // The outer size counts as at most the screen's.
                                           ScreenCase{{0, 0, 400, 300}, 504, 316, {0, 0}},
                                           ScreenCase{{0, 0, 400, 768}, 504, 316, {0, 226}},
                                           ScreenCase{
                                               {1920, 0, 1024, 768}, 504, 316, {2180, 226}}));

struct OverCase {
    std::optional<Rect> active;
    int outerWidth, outerHeight;
    Point expected;
};

class CentredOverWindow : public ::testing::TestWithParam<OverCase> {};

TEST_P(CentredOverWindow, ByTheRule) {
    const auto& c = GetParam();
    EXPECT_EQ(CentreOverWindow(c.active, c.outerWidth, c.outerHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CentredOverWindow,
                         ::testing::Values(OverCase{Rect{100, 50, 510, 340}, 306, 296, {202, 72}},
                                           // (100 - 305) / 2 is -102 toward zero, not -103.
                                           OverCase{Rect{200, 200, 100, 100}, 305, 305, {98, 98}},
                                           // Negative coordinates become 0.
                                           OverCase{Rect{10, -50, 100, 100}, 305, 100, {0, 0}},
                                           OverCase{Rect{-500, 400, 510, 340}, 306, 296, {0, 422}},
                                           OverCase{std::nullopt, 306, 296, {0, 0}}));

}  // namespace
