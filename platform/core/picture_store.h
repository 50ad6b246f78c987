// Decoding picture files for the image table and the application icon.
#pragma once
#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <string_view>

namespace tk::detail {

// Fills `icon` (every size of an icon file) and `pixmap` (a bitmap, or an icon's first image);
// either may be null. False when the file is missing, not a regular file, or not readable as
// its kind.
bool LoadPictureFile(std::string_view path, QIcon* icon, QPixmap* pixmap);
bool DecodePicture(const QByteArray& bytes, QIcon* icon, QPixmap* pixmap);

}  // namespace tk::detail
