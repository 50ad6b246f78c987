// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/windows1252.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using tk::text::DecodeWindows1252;
using tk::text::EncodeWindows1252;

// Checks decoding and encoding of Windows-1252, for whole strings and for single characters.
// Decoding gives one UTF-16 unit for each of the 256 byte values, and encoding takes them back
// unchanged. Characters without a byte are left out of the result and reported by a false return
// value. The output string is appended to, so callers start with an empty one unless they want to
// extend it.
TEST(Windows1252, EveryByteRoundTrips) {
    std::string all;
    // The counter is an int because a byte-sized one would wrap before reaching 256 and never end
    // the loop.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::u16string text = DecodeWindows1252(all);
    ASSERT_EQ(text.size(), 256u);
    std::string back;
    EXPECT_TRUE(EncodeWindows1252(text, back));
    EXPECT_EQ(back, all);
}

struct Mapping {
    // Unsigned, so that values from 0x80 up stay positive when they are printed or used as an
    // index.
    unsigned char byte;
    char16_t unit;
};

// Names the case in test listings.
void PrintTo(const Mapping& m, std::ostream* os) {
    *os << "byte " << int(m.byte);
}

class Windows1252Mapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(Windows1252Mapping, DecodesAndEncodes) {
    const Mapping m = GetParam();
    EXPECT_EQ(tk::text::DecodeWindows1252(m.byte), m.unit);
    unsigned char byte = 0;
    // Stops here on failure, since the byte would then hold no result to compare.
    ASSERT_TRUE(EncodeWindows1252(char32_t(m.unit), byte));
    EXPECT_EQ(byte, m.byte);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Windows1252Mapping,
    ::testing::Values(Mapping{0x41, u'A'}, Mapping{0x80, u'€'}, Mapping{0x84, u'„'},
                      Mapping{0x93, u'“'}, Mapping{0x9E, u'ž'}, Mapping{0x9F, u'Ÿ'},
                      Mapping{0x8A, u'Š'}, Mapping{0xA0, u'\u00A0'}, Mapping{0xE4, u'ä'},
                      Mapping{0xDF, u'ß'}, Mapping{0xFF, u'ÿ'}, Mapping{0x09, u'\t'},
                      // The undefined bytes pass through.
                      Mapping{0x81, u'\u0081'}, Mapping{0x8D, u'\u008D'}, Mapping{0x8F, u'\u008F'},
                      Mapping{0x90, u'\u0090'}, Mapping{0x9D, u'\u009D'}),
    [](const auto& info) {
        // Builds a distinct test name from the two hex digits: 0x9E gives 9 and 14, hence
        // "Byte9E".
        static const char* const hex = "0123456789ABCDEF";
        return std::string("Byte") + hex[info.param.byte >> 4] + hex[info.param.byte & 15];
    });

struct Unrepresentable {
    const char* name;
    std::u16string text;
    // What must remain in the output once the characters without a byte are left out.
    std::string representablePart;
};

// Names the case in test listings.
void PrintTo(const Unrepresentable& c, std::ostream* os) {
    *os << c.name;
}

class Windows1252Unrepresentable : public ::testing::TestWithParam<Unrepresentable> {};

// A false result does not mean empty output: encoding carries on after a bad character, so "a", a
// CJK character and "b" still give "ab".
TEST_P(Windows1252Unrepresentable, ReportsAndKeepsTheRest) {
    std::string out;
    EXPECT_FALSE(EncodeWindows1252(GetParam().text, out));
    EXPECT_EQ(out, GetParam().representablePart);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Windows1252Unrepresentable,
    ::testing::Values(Unrepresentable{"CjkBetweenLetters", u"a\u4E2Db", "ab"},
                      // U+0080 is a control character; 0x80 stands for the euro sign.
                      Unrepresentable{"ControlU0080", u"\u0080", ""},
                      Unrepresentable{"LatinExtended", u"\u0100x", "x"},
                      Unrepresentable{"LineSeparator", u"x\u2028", "x"},
                      // A surrogate pair is one character, a lone surrogate as well.
                      Unrepresentable{"SurrogatePair", u"a\U0001F600b", "ab"},
                      Unrepresentable{"LoneHighSurrogate", u"\xD800z", "z"},
                      Unrepresentable{"LoneLowSurrogate", u"z\xDC00", "z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Windows1252, EncodeAppends) {
    // The existing "x" must survive, which shows that the output is not cleared first.
    std::string out = "x";
    EXPECT_TRUE(EncodeWindows1252(u"Grüße €", out));
    // The letter e is written as \x65 because a hex escape takes in all hex digits that follow, so
    // a plain e would become part of \xDF.
    EXPECT_EQ(out, "xGr\xFC\xDF\x65 \x80");
}

}  // namespace
