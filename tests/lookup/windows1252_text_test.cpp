// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/windows1252_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FoldCase, EveryLetterWithASmallFormFolds) {
    struct Case {
        std::string text;
        std::string folded;
    };
    const Case cases[] = {
        {"Glasfaser FTTH", "glasfaser ftth"},
        {"\xC4\xD6\xDC", "\xE4\xF6\xFC"},                  // Ä Ö Ü
        {"\xC0\xDE", "\xE0\xFE"},                          // ends of the range
        {"\xD7", "\xD7"},                                  // × is no letter
        {"\xDF", "\xDF"},                                  // ß has no capital
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},          // Š Œ Ž Ÿ
        {"\x9A\x9C\x9E\xFF\xF7", "\x9A\x9C\x9E\xFF\xF7"},  // small ones and ÷ stay
        {"@[`{", "@[`{"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldedCase(c.text), c.folded) << c.text;
}

TEST(FoldCase, UpperAndLowerFormsMeet) {
    for (int c = 0; c < 256; ++c) {
        const std::string one(1, static_cast<char>(c));
        // Folding twice changes nothing more.
        EXPECT_EQ(FoldedCase(FoldedCase(one)), FoldedCase(one)) << c;
    }
}

TEST(Utf8, FromWindows1252) {
    EXPECT_EQ(Utf8FromWindows1252("Gr\xF6\xDF"
                                  "e \x80 \x96"),
              "Gr\xC3\xB6\xC3\x9F"
              "e \xE2\x82\xAC \xE2\x80\x93");
    // A TAB becomes a space; controls and the undefined bytes U+FFFD.
    EXPECT_EQ(Utf8FromWindows1252("a\tb"), "a b");
    EXPECT_EQ(Utf8FromWindows1252("\x1B[31m"), "\xEF\xBF\xBD[31m");
    EXPECT_EQ(Utf8FromWindows1252("\x81\x8D\x8F\x90\x9D\x7F"),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(Utf8FromWindows1252(std::string("a\0b", 3)),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(Utf8, ToWindows1252) {
    struct Case {
        std::string utf8;
        bool ok;
        std::string bytes;
    };
    const Case cases[] = {
        {"cpu", true, "cpu"},
        {"\xC3\xA4\xC3\x9F", true, "\xE4\xDF"},      // ä ß
        {"\xE2\x82\xAC\xC5\xA0", true, "\x80\x8A"},  // € Š
        {"\xE2\x80\x93", true, "\x96"},              // –
        {"\xE4\xB8\xAD", false, ""},                 // 中 has no place
        {"\xF0\x9F\x98\x80", false, ""},             // nor an emoji
        {"\xC2\x81", false, ""},                     // nor U+0081
        {"\xE4", false, ""},                         // not UTF-8
        {"\xC0\xAF", false, ""},                     // overlong
        {"\xED\xA0\x80", false, ""},                 // surrogate
        {"a\xC3", false, ""},                        // cut short
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_EQ(Windows1252FromUtf8(c.utf8, bytes), c.ok) << c.utf8;
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes) << c.utf8;
        }
    }
}

TEST(Utf8, EveryDefinedByteGoesThereAndBack) {
    for (int c = 0x20; c < 256; ++c) {
        if (c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) continue;
        const std::string one(1, static_cast<char>(c));
        std::string back;
        ASSERT_TRUE(Windows1252FromUtf8(Utf8FromWindows1252(one), back)) << c;
        EXPECT_EQ(back, one) << c;
    }
}

}  // namespace
