// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/outside_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using tk::text::OutsideTextToWindows1252;

// Checks how UTF-16 text becomes Windows-1252 bytes under a character limit. A table row holds a
// description, the input, the limit and the exact bytes expected, and the parameterised test
// converts and compares them. The rows show unwanted characters being dropped without a
// substitute. A separate test feeds in a very long text.
struct Case {
    const char* what;
    std::u16string text;
    // Counts characters of the input, not bytes of the result: with 4, "a\tbcdef" is cut to a,
    // tab, b, c, and the tab is then dropped, leaving "abc".
    std::size_t limit;
    std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the description for a failing row.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class OutsideText : public ::testing::TestWithParam<Case> {};

TEST_P(OutsideText, BecomesBoundedPlainWindows1252) {
    EXPECT_EQ(OutsideTextToWindows1252(GetParam().text, GetParam().limit), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideText,
    ::testing::Values(
        Case{"plain ASCII stays", u"CPU-Cache", 256, "CPU-Cache"},
        Case{"umlauts and the euro sign take their code page bytes", u"Größe €", 256,
             "Gr\xF6\xDF"
             "e \x80"},
        Case{"C0 controls, DEL and C1 controls are dropped",
             u"a\tb\nc\rd\x7F"
             u"e\x85"
             u"f\x1B",
             256, "abcdef"},
        Case{"the five undefined code page bytes are C1 controls, dropped too",
             u"\x81\x8D\x8F\x90\x9D", 256, ""},
        Case{"characters outside the code page are dropped", u"A\u4E2DB\u202EC", 256, "ABC"},
        Case{"a surrogate pair is one character, dropped", u"x\U0001F600y", 256, "xy"},
        Case{"a lone surrogate is dropped", u"x\xD800y\xDC00z", 256, "xyz"},
        Case{"cut to the first characters, dropped ones counted", u"a\tbcdef", 4, "abc"},
        Case{"a surrogate pair counts once toward the limit", u"\U0001F600abc", 3, "ab"},
        Case{"an empty text stays empty", u"", 256, ""},
        Case{"a limit of 0 gives nothing", u"abc", 0, ""}));

TEST(OutsideText, LongTextIsCutToTheLimit) {
    // Parentheses select the count constructor; braces would ask for a list of two characters.
    const std::u16string text(100000, u'A');
    EXPECT_EQ(OutsideTextToWindows1252(text, 256), std::string(256, 'A'));
}

}  // namespace
