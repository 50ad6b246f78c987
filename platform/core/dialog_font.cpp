// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFontMetricsF>

#include "core/detail.h"

namespace tk::detail {

namespace {
// The windows' fixed pixel layout is drawn for the classic dialog font, whose average character
// is five pixels wide; wider desktop fonts would cut labels and push values off their tab stops.
constexpr qreal kDialogAverageCharWidth = 5.0;
constexpr qreal kSmallestPointSize = 6.0;
}  // namespace

QFont DialogFont() {
    static const QFont font = [] {
        QFont f = QApplication::font();
        qreal size = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
        for (; size > kSmallestPointSize; size -= 0.25) {
            f.setPointSizeF(size);
            if (QFontMetricsF(f).averageCharWidth() <= kDialogAverageCharWidth) break;
        }
        f.setPointSizeF(qMax(size, kSmallestPointSize));
        return f;
    }();
    return font;
}

qreal TabStopDistance(const QFont& font) {
    return 8 * QFontMetricsF(font).averageCharWidth();
}

}  // namespace tk::detail
