// SPDX-License-Identifier: GPL-3.0-or-later
// Painting as a guarded unit of its own (tk/guard.h): a fault inside the drawing abandons the
// drawing only, so the painter still ends as usual. The widget asks to be painted once more;
// after a second fault in a row it waits for the next change, so that a fault on every paint
// does not paint (and report) in a loop.
#pragma once
#include <QPointer>
#include <QWidget>

#include "tk/guard.h"

namespace tk::detail {

inline QPointer<QWidget>& LastWidgetWhosePaintFaulted() {
    static QPointer<QWidget> widget;
    return widget;
}

template <class Draw>
void PaintSafely(QWidget* widget, Draw&& draw) {
    QPointer<QWidget>& faulted = LastWidgetWhosePaintFaulted();
    if (Guarded(draw)) {
        if (faulted == widget) faulted = nullptr;
        return;
    }
    if (faulted == widget) return;
    faulted = widget;
    widget->update();
}

}  // namespace tk::detail
