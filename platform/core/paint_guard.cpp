// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/paint_guard.h"

namespace tk::detail {

bool RunPaint(void (*draw)(void* context), void* context) {
    draw(context);
    return true;
}

}  // namespace tk::detail
