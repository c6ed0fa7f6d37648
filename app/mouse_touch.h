// The window as a touch screen: the left mouse button held is finger 0 (began, moved,
// stationary, ended) and counts in the touch count as a finger on a phone would, so holding
// the mouse builds bridges; the mouse is reported as a mouse as well. Real touches pass
// through untouched. Mouse positions come from SDL in window points and are scaled to the
// drawable's pixels, so a high-density screen reads the same as any other.
#pragma once

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace app {

class MouseTouchEmulation {
  public:
    // Feeds event to input, and for the left button the touch it stands for. window: the
    // window's size in points; drawable: in pixels.
    void Feed(engine::Input& input, SDL_Event event, glm::ivec2 window, glm::ivec2 drawable);

  private:
    bool down_ = false;
};

}  // namespace app
