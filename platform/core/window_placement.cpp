// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window_placement.h"

#include <algorithm>

namespace tk::placement {

// Finds a window's top-left corner by halving the space left over on each axis. That space can be
// negative over an active window: width 300 over left 20, width 200 gives 20 - 50 = -30, raised to
// 0.
Point CentreOnScreen(const Rect& screen, int outerWidth, int outerHeight) {
    const int w = std::min(outerWidth, screen.width);
    const int h = std::min(outerHeight, screen.height);
    return {screen.left + (screen.width - w) / 2, screen.top + (screen.height - h) / 2};
}

Point CentreOverWindow(const std::optional<Rect>& active, int outerWidth, int outerHeight) {
    if (!active) return {0, 0};
    const int x = active->left + (active->width - outerWidth) / 2;
    const int y = active->top + (active->height - outerHeight) / 2;
    return {std::max(x, 0), std::max(y, 0)};
}

}  // namespace tk::placement
