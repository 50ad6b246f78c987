// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/version_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace {

// Checks MakeVersionText against a table: below 100000 the size follows "0." without padding, and
// from there on the first digit moves before the point and the next five follow it, so 1234567
// gives 1.23456.
struct VersionCase {
    int32_t size;
    const char* text;
};

// GoogleTest finds this by its name and prints it for a failed case.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << "size " << c.size << " gives " << c.text;
}

class VersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTextTest, FollowsTheExecutablesSize) {
    EXPECT_EQ(MakeVersionText(GetParam().size), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VersionTextTest,
    ::testing::Values(VersionCase{74752, "0.74752"}, VersionCase{99999, "0.99999"},
                      VersionCase{100000, "1.00000"}, VersionCase{1234567, "1.23456"},
                      VersionCase{5, "0.5"}, VersionCase{0, "0.0"}, VersionCase{-1, "0.-1"},
                      VersionCase{-2, "0.-2"},
                      VersionCase{std::numeric_limits<int32_t>::max(), "2.14748"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) {
        const int32_t size = info.param.size;
        // Test names may not hold a minus sign. Widening before the negation keeps even the
        // smallest int32_t from overflowing.
        return size < 0 ? "SizeMinus" + std::to_string(-static_cast<int64_t>(size))
                        : "Size" + std::to_string(size);
    });

}  // namespace
