// The game's one door to the engine's buttons, mouse and touches. The touch count and the
// touches are the device's alone: the touch made up from the mouse is asked for separately,
// so the platform builder never mistakes a held mouse button for a finger.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/input_types.h"

namespace game::InputWrapper {

class Input {
  public:
    static bool GetButton(std::string_view buttonName);      // the virtual button is held
    static bool GetButtonDown(std::string_view buttonName);  // pressed this frame
    static bool GetButtonUp(std::string_view buttonName);    // released this frame
    static bool GetMouseButton(int button);                  // 0 left, 1 right, 2 middle; held
    static bool GetMouseButtonDown(int button);              // pressed this frame
    static bool GetMouseButtonUp(int button);                // released this frame
    static int touchCount();                          // device touches now, never the mouse's
    static engine::Touch GetTouch(int index);         // the device touch at index
    static std::vector<engine::Touch> touches();      // a new list of the device touches
    static std::optional<engine::Touch> fakeTouch();  // the touch simulated from the mouse
};

}  // namespace game::InputWrapper
