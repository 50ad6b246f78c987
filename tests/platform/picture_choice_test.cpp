// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "case_name.h"
#include "core/picture_choice.h"

namespace {

using tk::pictures::BestImageFor;
using tk::pictures::ImageSize;

// Checks which image of a list is picked for a layout size at a given screen ratio. The rows pin
// down the rule: the smallest image that covers layout times ratio on both sides, else the largest
// one. BestImageFor works on sizes alone, so no picture is loaded.
struct ChoiceCase {
    const char* what;
    std::vector<ImageSize> images;
    ImageSize layout;
    double ratio;
    // Index into images. It is 0 for an empty list too, so a caller must check for emptiness
    // itself.
    std::size_t expected;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.what;
}

class PictureChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PictureChoice, PicksTheImageThatFitsTheScreen) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(BestImageFor(c.images, c.layout, c.ratio), c.expected) << c.what;
}

// Deliberately unsorted: the largest image sits in the middle, so an index taken from the first or
// last place fails at ratio 3.
const std::vector<ImageSize> k32_64_16 = {{32, 32}, {64, 64}, {16, 16}};
const std::vector<ImageSize> k16_32_64 = {{16, 16}, {32, 32}, {64, 64}};
// NaN compares false with any number, so a plain "ratio <= 0" test would let it through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// At ratio 1.5 a 32 by 32 layout needs 48 by 48, so 64 by 64 at index 1 wins. At ratio 2 an image
// of 64 by 40 is wide enough but misses the 64 needed in height.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureChoice,
    ::testing::Values(
        ChoiceCase{"ratio 1 keeps the first image", k32_64_16, {32, 32}, 1.0, 0},
        ChoiceCase{"ratio 2 takes the double size", k32_64_16, {32, 32}, 2.0, 1},
        ChoiceCase{"ratio 1.5 takes the smallest that still fills", k32_64_16, {32, 32}, 1.5, 1},
        ChoiceCase{"ratio 3 has nothing large enough: the largest", k32_64_16, {32, 32}, 3.0, 1},
        ChoiceCase{"a status icon at ratio 2", k16_32_64, {16, 16}, 2.0, 1},
        ChoiceCase{"a status icon at ratio 1.25", k16_32_64, {16, 16}, 1.25, 1},
        ChoiceCase{"below 1 the first image still fills", k16_32_64, {16, 16}, 0.5, 0},
        ChoiceCase{"one image (a bitmap)", {{300, 50}}, {300, 50}, 2.0, 0},
        ChoiceCase{"no images", {}, {32, 32}, 2.0, 0},
        ChoiceCase{"a nonsense ratio counts as 1", k32_64_16, {32, 32}, kNaN, 0},
        ChoiceCase{"a negative ratio counts as 1", k32_64_16, {32, 32}, -2.0, 0},
        ChoiceCase{"both sides must fill", {{32, 32}, {64, 40}, {64, 64}}, {32, 32}, 2.0, 2},
        ChoiceCase{
            "of two equal sizes the earlier", {{16, 16}, {32, 32}, {32, 32}}, {16, 16}, 2.0, 1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) {
        // The descriptions contain spaces and punctuation, which GoogleTest does not accept in
        // test names.
        return testsupport::CaseName(info.param.what);
    });

}  // namespace
