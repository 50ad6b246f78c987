// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures (Windows bitmaps and icons) addressed by image ids.
#pragma once
#include <string_view>

namespace tk {

// The kind comes from the first two bytes: "BM" is a bitmap, anything else an icon file.
// A file that fails leaves the slot empty.
bool LoadPicture(int id, std::string_view path);
bool HasPicture(int id);
void ReleaseAllPictures();

}  // namespace tk
