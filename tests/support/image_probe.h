// Reading pixels of a picture the game wrote, for checks of what must hold in a screenshot.
#pragma once

#include <cstddef>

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

}  // namespace testing_support
