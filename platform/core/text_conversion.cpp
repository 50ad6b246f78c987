// SPDX-License-Identifier: GPL-3.0-or-later
// Texts and paths as Qt wants them.
#include <QString>

#include "core/detail.h"
#include "files/native_path.h"
#include "text/windows1252.h"

namespace tk::detail {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString FromWindows1252(std::string_view bytes) {
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = QChar(text::DecodeWindows1252(static_cast<unsigned char>(bytes[i])));
    return text;
}

QString NativePath(std::string_view path) {
    // Qt takes file names as UTF-8 on every platform but Windows, where QString is native.
    return QString::fromUtf8(files::NativePath(path));
}

}  // namespace tk::detail
