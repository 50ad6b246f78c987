// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/picture_kind.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

using tk::pictures::KindOfPicture;
using tk::pictures::PictureKind;

// Checks that the leading bytes alone decide whether data is treated as a bitmap or an icon.
// Exactly "BM" at the start gives a bitmap; the other rows, even empty data and a PNG signature,
// give an icon. An icon result is therefore a fallback and no proof of a valid icon.
struct KindCase {
    const char* name;
    std::string leading;
    PictureKind kind;
};

// Names the case in test listings.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureKindRule : public ::testing::TestWithParam<KindCase> {};

TEST_P(PictureKindRule, DecidedByTheFirstTwoBytes) {
    EXPECT_EQ(KindOfPicture(GetParam().leading), GetParam().kind);
}

// The icon header needs its explicit length because a std::string made from a plain literal ends
// at the first NUL and would be empty here.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureKindRule,
    ::testing::Values(KindCase{"BitmapHeader", "BM\x36\x00", PictureKind::Bitmap},
                      KindCase{"BitmapSignatureOnly", "BM", PictureKind::Bitmap},
                      KindCase{"IconHeader", std::string("\0\0\1\0", 4), PictureKind::Icon},
                      KindCase{"LowerCase", "bm", PictureKind::Icon},
                      KindCase{"Reversed", "MB", PictureKind::Icon},
                      KindCase{"OneByte", "B", PictureKind::Icon},
                      KindCase{"Empty", "", PictureKind::Icon},
                      KindCase{"Png", "\x89PNG", PictureKind::Icon}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
