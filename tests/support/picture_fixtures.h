// SPDX-License-Identifier: GPL-3.0-or-later
// Small bitmap and icon files made with Qt's own writers.
#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

namespace fixtures {

// A picture of `size`, filled with `fill`, whose top-left pixel is `corner`.
inline QImage Picture(QSize size, QColor fill, QColor corner) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    image.setPixelColor(0, 0, corner);
    return image;
}

inline QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray Bitmap(QSize size = {20, 10}) {
    return Encode(Picture(size, Qt::red, Qt::blue), "BMP");
}

// One icon file holding every picture, in the order given.
inline QByteArray Icon(const QList<QImage>& images) {
    QByteArray directory, data;
    const int count = int(images.size());
    directory.append("\0\0\1\0", 4);
    directory.append(char(count & 0xFF)).append(char(count >> 8));
    qint32 offset = 6 + 16 * count;
    for (const QImage& image : images) {
        // Qt writes a one-picture icon file: a 6-byte header, one 16-byte entry, the data.
        const QByteArray single = Encode(image, "ICO");
        const QByteArray body = single.mid(6 + 16);
        QByteArray entry = single.mid(6, 16);
        for (int i = 0; i < 4; ++i)
            entry[12 + i] = char((offset >> (8 * i)) & 0xFF);
        directory.append(entry);
        data.append(body);
        offset += qint32(body.size());
    }
    return directory + data;
}

inline QByteArray Icon16And32() {
    return Icon({Picture({16, 16}, Qt::green, Qt::blue), Picture({32, 32}, Qt::yellow, Qt::red)});
}

}  // namespace fixtures
