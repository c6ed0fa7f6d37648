#include "engine/render/game_viewport.h"

#include <algorithm>
#include <cstdint>

namespace engine {

GameViewport FitGameViewport(glm::ivec2 window, glm::ivec2 shape) {
    GameViewport v;
    v.window = window;
    if (window.x <= 0 || window.y <= 0 || shape.x <= 0 || shape.y <= 0) return v;
    // Compared in whole numbers: a window of the game's exact shape gets no bar at all.
    int64_t wide = int64_t{window.x} * shape.y;
    int64_t tall = int64_t{window.y} * shape.x;
    if (wide >= tall) {  // wider than the game: bars left and right
        v.size = {static_cast<int>((tall + shape.y / 2) / shape.y), window.y};
    } else {  // taller: bars above and below
        v.size = {window.x, static_cast<int>((wide + shape.x / 2) / shape.x)};
    }
    v.size = glm::max(glm::min(v.size, window), glm::ivec2(1));
    v.origin = (window - v.size) / 2;
    return v;
}

std::optional<glm::ivec2> GameViewport::ToGame(glm::ivec2 windowPixel) const {
    glm::ivec2 p = windowPixel - origin;
    if (empty() || p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) return std::nullopt;
    return p;
}

glm::ivec2 GameViewport::ToGameClamped(glm::ivec2 windowPixel) const {
    if (empty()) return glm::ivec2(0);
    return glm::clamp(windowPixel - origin, glm::ivec2(0), size - 1);
}

glm::ivec4 GameViewport::GlRect() const {
    return {origin.x, window.y - origin.y - size.y, size.x, size.y};
}

}  // namespace engine
