// SPDX-License-Identifier: GPL-3.0-or-later
// tk/pictures.h: the image table's slots.
#include "tk/pictures.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <map>
#include <string>

#include "core/detail.h"
#include "core/picture_integrity.h"
#include "core/picture_kind.h"
#include "core/picture_store.h"
#include "files/native_path.h"
#include "files/regular_file.h"

namespace tk {

namespace {

// Far beyond any icon or bitmap the program ships; keeps a stray huge file out of memory.
constexpr std::size_t kMaxPictureFileBytes = 32u << 20;

// Turns picture files into pixmaps and keeps them in a table by id. LoadPicture reads the file
// through LoadPictureFile; DecodePicture then picks the bitmap or icon path by the leading bytes,
// checks that the data is complete and only after that lets Qt decode it. A slot is filled only
// after a successful decode, so its images are not empty, and the lookups answer an id without a
// slot with an empty result.
struct Picture {
    QIcon icon;
    std::vector<QPixmap> images;
};

std::map<int, Picture>& Slots() {
    static std::map<int, Picture> loaded;
    return loaded;
}

bool DecodeBitmap(QBuffer& buffer, QPixmap& pixmap) {
    QImageReader reader(&buffer, "bmp");
    // Keeps the reader to the format named above; otherwise Qt would ignore that name and go by
    // the content.
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull()) return false;
    pixmap = QPixmap::fromImage(image);
    return !pixmap.isNull();
}

bool DecodeIcon(QBuffer& buffer, QIcon& icon, std::vector<QPixmap>& images) {
    QImageReader reader(&buffer, "ico");
    reader.setDecideFormatFromContent(false);
    // canRead() before imageCount(): asked the other way round the ico reader refuses.
    if (!reader.canRead()) return false;
    const int count = reader.imageCount();
    // One read is tried even when the reader reports no images. An image that fails to decode is
    // skipped, so later ones move up in the list and their positions can differ from those in the
    // file.
    for (int i = 0; i < qMax(count, 1); ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        if (image.isNull()) continue;
        const QPixmap pixmap = QPixmap::fromImage(image);
        if (pixmap.isNull()) continue;
        images.push_back(pixmap);
        icon.addPixmap(pixmap);
    }
    return !images.empty();
}

}  // namespace

namespace detail {

bool DecodePicture(const QByteArray& bytes, QIcon* icon, std::vector<QPixmap>* images) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    // Decoded into locals first, so that a failure leaves the caller's icon and images untouched.
    QIcon decodedIcon;
    std::vector<QPixmap> decodedImages;
    const std::string_view file(bytes.constData(), std::size_t(bytes.size()));
    if (pictures::KindOfPicture(file) == pictures::PictureKind::Bitmap) {
        QPixmap bitmap;
        if (!pictures::BitmapComplete(file) || !DecodeBitmap(buffer, bitmap)) return false;
        decodedIcon = QIcon(bitmap);
        decodedImages.push_back(bitmap);
    } else if (!pictures::IconComplete(file) || !DecodeIcon(buffer, decodedIcon, decodedImages)) {
        return false;
    }
    if (icon) *icon = decodedIcon;
    if (images) *images = std::move(decodedImages);
    return true;
}

bool LoadPictureFile(std::string_view path, QIcon* icon, std::vector<QPixmap>* images) {
    // Pixmaps need the GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    std::string bytes;
    if (!files::ReadWholeFile(files::NativePath(path), kMaxPictureFileBytes, bytes)) return false;
    return DecodePicture(QByteArray(bytes.data(), qsizetype(bytes.size())), icon, images);
}

QIcon PictureIcon(int id) {
    const auto it = Slots().find(id);
    return it == Slots().end() ? QIcon() : it->second.icon;
}

QPixmap PicturePixmap(int id) {
    const auto it = Slots().find(id);
    // front() is valid because a slot exists only after a decode that gave at least one image.
    return it == Slots().end() ? QPixmap() : it->second.images.front();
}

std::vector<QPixmap> PictureImages(int id) {
    const auto it = Slots().find(id);
    return it == Slots().end() ? std::vector<QPixmap>() : it->second.images;
}

}  // namespace detail

bool LoadPicture(int id, std::string_view path) {
    // The old picture goes first, so a failed load leaves the slot empty rather than still showing
    // the earlier one.
    Slots().erase(id);
    Picture picture;
    if (!detail::LoadPictureFile(path, &picture.icon, &picture.images)) return false;
    Slots()[id] = std::move(picture);
    return true;
}

bool HasPicture(int id) {
    return Slots().count(id) != 0;
}

void ReleaseAllPictures() {
    Slots().clear();
}

}  // namespace tk
