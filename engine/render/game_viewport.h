// Where the game sits in its window. The game is portrait, 540 x 960 by design; a window of any
// other shape (a resized window, full screen on a landscape monitor) shows it whole at the
// largest size that fits, centred, with black bars beside it or above and below it: never
// cropped, never stretched.
//
// The engine's screen (Input::screenSize, the cameras, the interface, every screen pixel) is this
// picture, not the window. The window's own pixels reach the game through ToGame alone.
#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace engine {

inline constexpr glm::ivec2 kGameShape{540, 960};  // the shape the game is laid out for

struct GameViewport {
    glm::ivec2 window{0};  // the window's drawable, in pixels
    glm::ivec2 origin{0};  // the picture's top-left corner, in window pixels from the top left
    glm::ivec2 size{0};    // the picture, in pixels

    bool empty() const { return size.x <= 0 || size.y <= 0; }
    // A window pixel (rows from the top) as a pixel of the picture (rows from its top); none in
    // the bars or outside the window.
    std::optional<glm::ivec2> ToGame(glm::ivec2 windowPixel) const;
    // The same, a point in the bars moved onto the picture's nearest edge: a drag that strays
    // into the bars still moves and ends in the game.
    glm::ivec2 ToGameClamped(glm::ivec2 windowPixel) const;
    // The picture for glViewport and glScissor: x and y from the window's bottom left, w, h.
    glm::ivec4 GlRect() const;
};

// The largest picture of shape's proportions in a window of window pixels, centred; an empty
// window or shape gives an empty picture.
GameViewport FitGameViewport(glm::ivec2 window, glm::ivec2 shape = kGameShape);

}  // namespace engine
