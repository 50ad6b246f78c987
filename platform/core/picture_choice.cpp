// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/picture_choice.h"

#include <cmath>

namespace tk::pictures {

namespace {

long long Area(ImageSize size) {
    return static_cast<long long>(size.width) * size.height;
}

}  // namespace

std::size_t BestImageFor(const std::vector<ImageSize>& images, ImageSize layout, double ratio) {
    if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
    const double needWidth = layout.width * ratio;
    const double needHeight = layout.height * ratio;
    std::size_t best = 0;
    bool bestFills = false;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const ImageSize image = images[i];
        const bool fills = image.width >= needWidth && image.height >= needHeight;
        if (i == 0) {
            bestFills = fills;
            continue;
        }
        // Among images that fill the place the smallest wins (the least shrinking); while none
        // fills it, the largest (the least enlarging). Ties keep the earlier image.
        if (fills && (!bestFills || Area(image) < Area(images[best]))) {
            best = i;
            bestFills = true;
        } else if (!fills && !bestFills && Area(image) > Area(images[best])) {
            best = i;
        }
    }
    return best;
}

}  // namespace tk::pictures
