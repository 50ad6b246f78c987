// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/picture_integrity.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <string>

namespace {

using tk::pictures::BitmapComplete;
using tk::pictures::IconComplete;

// Checks that bitmap and icon files are reported complete only when the data their headers
// announce is really there. The files are built in memory: Put16 and Put32 append little-endian
// numbers, Make turns a Bmp description into a bitmap, and Icon writes a directory and then sets
// the file length. Most bitmap rows change a few values of a complete default image, so a wrong
// answer points at those values.
void Put16(std::string& s, uint32_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8 & 0xFF));
}
// The low half goes first: 0x12345678 is stored as 78 56 34 12.
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// The defaults give a complete 70-byte file: 54 bytes of headers and 16 of pixels. Designated
// initialisers in the table must follow the order of these fields.
struct Bmp {
    int32_t width = 2, height = 2;
    uint32_t bitCount = 24, compression = 0, imageSize = 0;
    std::size_t pixelBytes = 16;  // 2 rows of 2 * 3 bytes padded to 8
    uint32_t headerSize = 40;
    // Shifts the pixel offset written in the header while the pixels stay where they are. With the
    // defaults, -4 gives offset 50, inside the headers, and +4 gives 58, so 16 bytes would end at
    // 74 in a 70-byte file.
    int32_t pixelsAtShift = 0;
};

std::string Make(const Bmp& b) {
    std::string s = "BM";
    // The file header takes 14 bytes, and the pixels follow the second header directly.
    const uint32_t pixelsAt = 14 + b.headerSize;
    Put32(s, uint32_t(pixelsAt + b.pixelBytes));
    Put32(s, 0);
    Put32(s, uint32_t(int32_t(pixelsAt) + b.pixelsAtShift));
    Put32(s, b.headerSize);
    // The 12-byte header stores width and height in 16 bits and has no compression or image size
    // fields.
    if (b.headerSize == 12) {
        Put16(s, uint32_t(b.width));
        Put16(s, uint32_t(b.height));
        Put16(s, 1);
        Put16(s, b.bitCount);
    } else {
        Put32(s, uint32_t(b.width));
        // A negative height, meaning rows stored from the top down, keeps its two's complement
        // bits in this cast.
        Put32(s, uint32_t(b.height));
        Put16(s, 1);
        Put16(s, b.bitCount);
        Put32(s, b.compression);
        Put32(s, b.imageSize);
        // Fills the header up to its announced size. The fields above already take 24 bytes, so
        // nothing is added for the row that announces 20.
        while (s.size() < 14 + b.headerSize)
            s.push_back('\0');
    }
    s.append(b.pixelBytes, '\x7F');
    return s;
}

struct BmpCase {
    const char* name;
    Bmp bmp;
    bool complete;
};

// Names the case in test listings.
void PrintTo(const BmpCase& c, std::ostream* os) {
    *os << c.name;
}

class BitmapCompleteness : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BitmapCompleteness, PixelDataMustBeInTheFile) {
    EXPECT_EQ(BitmapComplete(Make(GetParam().bmp)), GetParam().complete);
}

// Rows of pixels are padded to multiples of 4 bytes: 9 pixels of 1 bit need 2 bytes, stored as 4,
// so 3 rows take 12. Run-length data has no fixed row size, so there the image size field decides:
// 11 announced bytes do not fit in 10.
INSTANTIATE_TEST_SUITE_P(
    Table, BitmapCompleteness,
    ::testing::Values(BmpCase{"Complete", {}, true},
                      BmpCase{"OneByteShort", {.pixelBytes = 15}, false},
                      BmpCase{"TopDown", {.height = -2}, true},
                      BmpCase{"OneBitRowsPadToFourBytes",
                              {.width = 9, .height = 3, .bitCount = 1, .pixelBytes = 12},
                              true},
                      BmpCase{"ThirtyTwoBitShort", {.bitCount = 32, .pixelBytes = 15}, false},
                      BmpCase{"CoreHeader", {.bitCount = 24, .headerSize = 12}, true},
                      BmpCase{"V5Header", {.headerSize = 124}, true},
                      BmpCase{"UnknownHeaderSize", {.headerSize = 20}, false},
                      BmpCase{"ZeroWidth", {.width = 0}, false},
                      BmpCase{"NegativeWidth", {.width = -2}, false},
                      BmpCase{"ZeroHeight", {.height = 0, .pixelBytes = 0}, false},
                      BmpCase{"PixelsInsideTheHeader", {.pixelsAtShift = -4}, false},
                      BmpCase{"PixelsPastTheEnd", {.pixelsAtShift = 4}, false},
                      BmpCase{"HugeDimensionsNoOverflow",
                              {.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .bitCount = 32},
                              false},
                      BmpCase{"RunLengthWithinTheFile",
                              {.bitCount = 8, .compression = 1, .imageSize = 10, .pixelBytes = 10},
                              true},
                      BmpCase{"RunLengthPastTheEnd",
                              {.bitCount = 8, .compression = 1, .imageSize = 11, .pixelBytes = 10},
                              false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapCompleteness, HeaderCutShort) {
    const std::string full = Make({});
    // The cuts fall before the signature, after it, after the file header, inside the header size
    // field, inside the second header and one byte before its end at 54.
    for (std::size_t n : {0, 2, 14, 17, 40, 53})
        EXPECT_FALSE(BitmapComplete(full.substr(0, n))) << n;
}

// Pictures are announced back to back from the given offset, whether or not the file is long
// enough to hold them.
std::string Icon(uint16_t count, uint32_t bytes, uint32_t offset, std::size_t fileSize) {
    std::string s;
    Put16(s, 0);
    Put16(s, 1);
    Put16(s, count);
    for (uint16_t i = 0; i < count; ++i) {
        s.append(8, '\0');
        Put32(s, bytes);
        Put32(s, offset + i * bytes);
    }
    // Pads with zeros or cuts, so a small fileSize can end the file inside the directory.
    s.resize(fileSize, '\0');
    return s;
}

TEST(IconCompleteness, EveryPictureMustBeInTheFile) {
    EXPECT_TRUE(IconComplete(Icon(1, 100, 22, 122)));
    // The directory takes 6 + 2 * 16 = 38 bytes, and two pictures of 100 bytes end at 238. One
    // byte less must fail.
    EXPECT_TRUE(IconComplete(Icon(2, 100, 38, 238)));
    EXPECT_FALSE(IconComplete(Icon(2, 100, 38, 237)));
    EXPECT_FALSE(IconComplete(Icon(0, 0, 0, 6)));
    EXPECT_FALSE(IconComplete(Icon(1, 0, 22, 22)));
    EXPECT_FALSE(IconComplete(Icon(1, 100, 10, 122)));  // inside the directory
    EXPECT_FALSE(IconComplete(Icon(3, 100, 54, 40)));   // directory cut short
    // Offset plus size is 0x1FFFFFFEF, which does not fit in 32 bits.
    EXPECT_FALSE(IconComplete(Icon(1, 0xFFFFFFFF, 0xFFFFFFF0, 122)));
    std::string cursor = Icon(1, 100, 22, 122);
    cursor[2] = 2;  // a cursor file, not an icon
    EXPECT_FALSE(IconComplete(cursor));
    EXPECT_FALSE(IconComplete(""));
}

}  // namespace
