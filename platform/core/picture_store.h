// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding picture files for the image table and the application icon.
#pragma once
#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <string_view>
#include <vector>

namespace tk::detail {

// Fills `icon` (every size of an icon file) and `images` (a bitmap, or every image of an icon
// in file order: the first is the one shown without a requested size); either may be null.
// False when the file is missing, not a regular file, or not readable as its kind.
bool LoadPictureFile(std::string_view path, QIcon* icon, std::vector<QPixmap>* images);
bool DecodePicture(const QByteArray& bytes, QIcon* icon, std::vector<QPixmap>* images);

}  // namespace tk::detail
