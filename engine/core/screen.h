// The screen the game is shown on: its size in pixels (the window's drawable area on the
// desktop, the display on a phone). The platform layer sets it; cameras, the interface and
// the pointer read it. 0 x 0 until it is set.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

class Screen {
  public:
    void SetSize(int width, int height);  // non-positive sizes log an error and are ignored
    glm::ivec2 size() const { return size_; }

  private:
    glm::ivec2 size_{0, 0};
};

}  // namespace engine
