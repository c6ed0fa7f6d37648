// Reading pixels of a picture the game wrote, for checks of what must hold in a screenshot.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

#include "engine/render/draw_list_2d.h"

namespace testing_support {

struct Pixel {
    int r, g, b;
};

inline Pixel At(const engine::Image& image, int x, int y) {  // y from the top
    size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// Pixels of the box [x0, x1) x [y0, y1) (y from the top, cut to the picture) that pass test.
inline int CountPixels(const engine::Image& image, int x0, int y0, int x1, int y1,
                       const std::function<bool(Pixel)>& test) {
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            count += test(At(image, x, y)) ? 1 : 0;
    return count;
}

}  // namespace testing_support
