// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArray>
#include <QDesktopServices>
#include <QUrl>

#include "tk/shell.h"

namespace tk {

void OpenAddress(std::string_view address) {
    // The address arrives percent-encoded; parsed from its bytes it goes out unchanged.
    const QByteArray bytes(address.data(), static_cast<qsizetype>(address.size()));
    QDesktopServices::openUrl(QUrl::fromEncoded(bytes));
}

}  // namespace tk
