/*
 * Forwards button, mouse and touch queries to the engine's input and keeps no state of its own.
 * The one exception is fakeTouch, which asks the shared SimulateTouchWithMouse object for a touch
 * built from the left mouse button.
 */
#include "game/util/InputWrapper.h"
#include "engine/input/input.h"

#include "engine/core/engine.h"
#include "game/util/SimulateTouchWithMouse.h"

namespace game::InputWrapper {

bool Input::GetButton(std::string_view buttonName) {
    return engine::GetInput().GetButton(buttonName);
}

bool Input::GetButtonDown(std::string_view buttonName) {
    return engine::GetInput().GetButtonDown(buttonName);
}

bool Input::GetButtonUp(std::string_view buttonName) {
    return engine::GetInput().GetButtonUp(buttonName);
}

bool Input::GetMouseButton(int button) {
    return engine::GetInput().GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    return engine::GetInput().GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    return engine::GetInput().GetMouseButtonUp(button);
}

int Input::touchCount() {
    return engine::GetInput().touchCount();
}

engine::Touch Input::GetTouch(int index) {
    return engine::GetInput().GetTouch(index);
}

std::vector<engine::Touch> Input::touches() {
    return engine::GetInput().touches();
}

// Empty while the left button is neither pressed, held nor just released; asking is also what
// brings the simulated touch up to date.
std::optional<engine::Touch> Input::fakeTouch() {
    return SimulateTouchWithMouse::Instance().FakeTouch();
}

}  // namespace game::InputWrapper
