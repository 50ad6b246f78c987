#include "core/picture_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tk::pictures::KindOfPicture;
using tk::pictures::PictureKind;

struct KindCase {
    std::string leading;
    PictureKind kind;
};

class PictureKindRule : public ::testing::TestWithParam<KindCase> {};

TEST_P(PictureKindRule, DecidedByTheFirstTwoBytes) {
    EXPECT_EQ(KindOfPicture(GetParam().leading), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Table, PictureKindRule,
                         ::testing::Values(KindCase{"BM\x36\x00", PictureKind::Bitmap},
                                           KindCase{"BM", PictureKind::Bitmap},
                                           KindCase{std::string("\0\0\1\0", 4), PictureKind::Icon},
                                           KindCase{"bm", PictureKind::Icon},
                                           KindCase{"MB", PictureKind::Icon},
                                           KindCase{"B", PictureKind::Icon},
                                           KindCase{"", PictureKind::Icon},
                                           KindCase{"\x89PNG", PictureKind::Icon}));

}  // namespace
