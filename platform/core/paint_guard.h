// SPDX-License-Identifier: GPL-3.0-or-later
// Painting as a safe point of its own: a fault inside the drawing abandons the drawing only, so
// the painter still ends as usual, and the widget asks to be painted again.
#pragma once
#include <QWidget>

namespace tk::detail {

// Runs draw(context); a safe call (tk/guard.h) that returns false when a fault abandoned it.
bool RunPaint(void (*draw)(void* context), void* context);

template <class Draw>
void PaintSafely(QWidget* widget, Draw&& draw) {
    auto call = [&draw] { draw(); };
    using Call = decltype(call);
    if (!RunPaint([](void* context) { (*static_cast<Call*>(context))(); }, &call)) widget->update();
}

}  // namespace tk::detail
