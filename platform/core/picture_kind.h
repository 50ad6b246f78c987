// SPDX-License-Identifier: GPL-3.0-or-later
// Which reader a picture file gets: decided by its first bytes, never by its name.
#pragma once
#include <string_view>

namespace tk::pictures {

enum class PictureKind { Bitmap, Icon };

// "BM" at the start is a Windows bitmap; anything else, even a file too short to tell, is
// read as a Windows icon file.
PictureKind KindOfPicture(std::string_view leadingBytes);

}  // namespace tk::pictures
