// A touch made up from the left mouse button, for playing on a desktop without the window's
// own mouse-as-finger emulation. One instance lives for the rest of the process once asked
// for; it refreshes at most once a frame, when someone reads it.
#pragma once

#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/input/input_types.h"

namespace game::InputWrapper {

class SimulateTouchWithMouse {
  public:
    static SimulateTouchWithMouse& Instance();  // the single instance, made on first use

    std::optional<engine::Touch> FakeTouch();  // refreshed for this frame; none: no button
    void Forget();  // back to the state of first use, for a new engine (tests make many)

  private:
    void Refresh();

    static std::unique_ptr<SimulateTouchWithMouse> instance;

    double lastUpdateTime = 0.0;
    glm::vec2 prevMousePos{0.0f};
    std::optional<engine::Touch> fakeTouch;
};

}  // namespace game::InputWrapper
