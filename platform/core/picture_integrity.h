// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a picture file holds all the data its headers announce. Qt's readers accept a file
// that stops early and fill the rest with whatever; such a file counts as unreadable.
#pragma once
#include <string_view>

namespace tk::pictures {

// A Windows bitmap file: the pixel rows (uncompressed) or the compressed data it declares all
// lie within the file.
bool BitmapComplete(std::string_view file);

// A Windows icon file: at least one picture, and every picture's data within the file.
bool IconComplete(std::string_view file);

}  // namespace tk::pictures
