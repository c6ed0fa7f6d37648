// The pictures of the icon atlas, each drawn into a cell of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/icons/painter.h"

namespace icons {

struct Picture {
    std::string name;  // the sprite's name in the atlas
    int size;          // cell pixels
    glm::vec4 border;  // left, bottom, right, top pixels kept by a sliced image
    std::function<void(Cell&)> draw;
};

// Every picture of the atlas. text draws white text centred in a cell (for the x2 badge).
std::vector<Picture> AllPictures(const std::function<std::vector<uint8_t>(const char*, int)>& text);

}  // namespace icons
