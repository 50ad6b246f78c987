// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/picture_kind.h"

namespace tk::pictures {

// Compares at most two leading bytes; substr clamps, so shorter input simply fails to match.
PictureKind KindOfPicture(std::string_view leadingBytes) {
    return leadingBytes.substr(0, 2) == "BM" ? PictureKind::Bitmap : PictureKind::Icon;
}

}  // namespace tk::pictures
