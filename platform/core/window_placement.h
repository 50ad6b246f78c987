// SPDX-License-Identifier: GPL-3.0-or-later
// Where a new top-level window goes. Pure rules on outer (frame) rectangles, in pixels.
#pragma once
#include <optional>

namespace tk::placement {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Centred on the screen; the outer size counts as at most the screen's size.
Point CentreOnScreen(const Rect& screen, int outerWidth, int outerHeight);

// Centred over the active window's outer rectangle, halves rounded toward zero, negative
// coordinates raised to 0; at 0, 0 when no window is active.
Point CentreOverWindow(const std::optional<Rect>& active, int outerWidth, int outerHeight);

}  // namespace tk::placement
