// The window as a touch screen: the left mouse button held is finger 0 (began, moved,
// stationary, ended) and counts in the touch count as a finger on a phone would, so holding
// the mouse builds bridges; the mouse is reported as a mouse as well. Real touches pass
// through. Mouse positions come from SDL in window points and are scaled to the drawable's
// pixels, so a high-density screen reads the same as any other; every position, mouse or
// finger, is then a pixel of the game's picture in the window (its viewport). A press or a
// touch that begins in the black bars reaches nothing; one that began in the game and strays
// into the bars stays on the picture's edge.
#pragma once

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include "engine/input/input.h"
#include "engine/render/game_viewport.h"

namespace app {

class MouseTouchEmulation {
  public:
    // Feeds event to input, and for the left button the touch it stands for. window: the
    // window's size in points; viewport: the game's picture in the window's drawable pixels.
    void Feed(engine::Input& input, SDL_Event event, glm::ivec2 window,
              const engine::GameViewport& viewport);

  private:
    bool down_ = false;
    Uint32 barred_ = 0;  // SDL_BUTTON masks of the buttons pressed in the bars, until released
};

}  // namespace app
