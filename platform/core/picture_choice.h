// SPDX-License-Identifier: GPL-3.0-or-later
// Which image of a picture file to draw on a screen with more device pixels than layout pixels.
#pragma once
#include <cstddef>
#include <vector>

namespace tk::pictures {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// The index of the image to draw a picture of `layout` size with `ratio` device pixels per
// layout pixel: the smallest image that fills it without enlarging, else the largest one.
// 0 for an empty list.
std::size_t BestImageFor(const std::vector<ImageSize>& images, ImageSize layout, double ratio);

}  // namespace tk::pictures
