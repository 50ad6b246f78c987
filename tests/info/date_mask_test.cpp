// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/date_mask.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks FormatDate, which writes a count of seconds since the start of 1970 into a mask without
// any time zone shift. The parameterised cases run one full mask over calendar edges; the plain
// tests cover text that is no token and extreme counts.
constexpr const char* kMask = "%hh:%ii:%ss Uhr - %dd.%mm.%yyyy";

struct DateCase {
    int64_t seconds;
    const char* expected;
};

// GoogleTest finds this by argument type and prints a failing case readably instead of as raw
// bytes.
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.seconds << " gives " << c.expected;
}

class BuildTimeMask : public testing::TestWithParam<DateCase> {};

TEST_P(BuildTimeMask, ShowsTheFieldsOfTheCount) {
    EXPECT_EQ(FormatDate(kMask, GetParam().seconds), GetParam().expected);
}

// Neighbouring seconds on both sides of a day, year or leap day catch errors of one. For -1 the
// division must round down: day -1, second 86399, not day 0.
INSTANTIATE_TEST_SUITE_P(
    Calendar, BuildTimeMask,
    testing::Values(DateCase{1192801028, "13:37:08 Uhr - 19.10.2007"},
                    // every field but the year gets a leading zero
                    DateCase{1201856703, "09:05:03 Uhr - 01.02.2008"},
                    DateCase{0, "00:00:00 Uhr - 01.01.1970"},
                    DateCase{951782400, "00:00:00 Uhr - 29.02.2000"},  // divisible by 400
                    DateCase{951868800, "00:00:00 Uhr - 01.03.2000"},
                    DateCase{1709251199, "23:59:59 Uhr - 29.02.2024"},
                    DateCase{946684799, "23:59:59 Uhr - 31.12.1999"},
                    DateCase{946684800, "00:00:00 Uhr - 01.01.2000"},
                    DateCase{4107542399, "23:59:59 Uhr - 28.02.2100"},
                    DateCase{4107542400, "00:00:00 Uhr - 01.03.2100"},  // 2100 is no leap year
                    DateCase{253402300799, "23:59:59 Uhr - 31.12.9999"},
                    DateCase{-1, "23:59:59 Uhr - 31.12.1969"}));

TEST(DateMask, CopiesEverythingThatIsNoToken) {
    EXPECT_EQ(FormatDate("", 0), "");
    EXPECT_EQ(FormatDate("Jahr %yyyy, %yy %y %% %H %d%", 1192801028),
              "Jahr 2007, %yy %y %% %H %d%");
    // The tokens are matched from the left: %hh gives 13 and the third h stays, the first % stays,
    // then %mm gives 10 and the last m stays.
    EXPECT_EQ(FormatDate("%hhh%%mmm", 1192801028), "13h%10m");
    EXPECT_EQ(FormatDate("Zeit\t%ss", 1192801028), "Zeit\t08");
}

// Four digits are a minimum for the year, not a limit, and a year 0 lies between 1 and -1. At the
// ends of the 64-bit range only some output is required.
TEST(DateMask, ExtremeCountsStayDefined) {
    EXPECT_EQ(FormatDate("%yyyy", 253402300800), "10000");
    EXPECT_EQ(FormatDate("%dd.%mm.%yyyy", -62167219200), "01.01.0000");
    EXPECT_EQ(FormatDate("%yyyy", -62167219201), "-0001");
    EXPECT_FALSE(FormatDate(kMask, INT64_MIN).empty());
    EXPECT_FALSE(FormatDate(kMask, INT64_MAX).empty());
}

}  // namespace
