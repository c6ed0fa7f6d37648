// What the interface hides of the frame under it. Its opaque, untextured quads (bars, panels,
// full-screen backdrops) are drawn last and replace every pixel they cover, so the scene's rows
// under bars that span the picture's whole width at its top and bottom need not be drawn, nor
// anything drawn before a quad that covers the whole picture. The software rasteriser pays for
// every pixel it shades, seen or not.
#pragma once

#include <cstddef>

#include <glm/glm.hpp>

#include "engine/render/draw_list_2d.h"

namespace engine {

struct OverlayCover {
    // The rows of the picture, counted from its bottom, that the scene shows through:
    // [sceneLow, sceneHigh). Empty when the interface hides the whole scene.
    int sceneLow = 0;
    int sceneHigh = 0;
    // The first overlay quad seen: every quad before it (batches before firstBatch, and the
    // quads of that batch before firstQuad) lies under one that covers the whole picture.
    size_t firstBatch = 0;
    size_t firstQuad = 0;
    bool sceneHidden() const { return sceneLow >= sceneHigh; }
};

// The cover of an overlay drawn over a picture of screen pixels (the overlay's coordinates).
// Only whole pixels count: a quad hides a row when it spans all of it.
OverlayCover FindOverlayCover(const DrawList2D& overlay, glm::ivec2 screen);

}  // namespace engine
