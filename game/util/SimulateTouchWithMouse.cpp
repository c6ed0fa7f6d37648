/*
 * Builds a touch from the left mouse button, at most once for each value of unscaled time.
 * FakeTouch calls Refresh and returns the stored touch, so callers within one frame get the same
 * one. The state lives in a single object that Instance creates on first use.
 */
#include "game/util/SimulateTouchWithMouse.h"
#include "engine/input/input.h"

#include "engine/core/engine.h"

namespace game::InputWrapper {

std::unique_ptr<SimulateTouchWithMouse> SimulateTouchWithMouse::instance;

SimulateTouchWithMouse& SimulateTouchWithMouse::Instance() {
    if (!instance) instance = std::make_unique<SimulateTouchWithMouse>();
    return *instance;
}

std::optional<engine::Touch> SimulateTouchWithMouse::FakeTouch() {
    Refresh();
    return fakeTouch;
}

void SimulateTouchWithMouse::Forget() {
    lastUpdateTime = 0.0;
    prevMousePos = glm::vec2(0.0f);
    fakeTouch.reset();
}

// Keyed on unscaled time, so the touch still follows the mouse while the game is paused
// (time scale 0), when game time stands still.
void SimulateTouchWithMouse::Refresh() {
    const engine::Time& time = engine::GetTime();
    // A second pass in the same frame would find the mouse unmoved and overwrite the delta with
    // zero.
    if (time.unscaledTime() == lastUpdateTime) return;
    const engine::Input& input = engine::GetInput();
    lastUpdateTime = time.unscaledTime();
    glm::vec2 mouse = input.mousePosition();
    glm::vec2 delta = mouse - prevMousePos;
    // Recorded even with no button down, so a press does not carry the travel from before the
    // previous refresh.
    prevMousePos = mouse;

    std::optional<engine::TouchPhase> phase;
    // Tested before the held state, which is normally true on the frame of the press as well and
    // would hide Began.
    if (input.GetMouseButtonDown(0))
        phase = engine::TouchPhase::Began;
    else if (input.GetMouseButton(0))
        phase = engine::TouchPhase::Moved;
    else if (input.GetMouseButtonUp(0))
        phase = engine::TouchPhase::Ended;
    if (!phase) {
        fakeTouch.reset();
        return;
    }
    engine::Touch touch;
    touch.phase = *phase;
    touch.type = engine::TouchType::Indirect;
    touch.position = mouse;
    touch.rawPosition = mouse;
    touch.fingerId = 0;
    touch.tapCount = 1;
    touch.deltaTime = time.deltaTime();
    touch.deltaPosition = delta;
    fakeTouch = touch;
}

}  // namespace game::InputWrapper
