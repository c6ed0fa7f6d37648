/*
 * Adds sine offsets to the position and angles that Start recorded, so rounding errors never build
 * up from frame to frame.
 */
#include "game/util/Hover.h"

#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "game/util/ReducedMotion.h"

namespace game {

GRIMBLE_COMPONENT(Hover)

void Hover::Start() {
    home_ = transform().localPosition();
    angles_ = transform().localEulerAngles();
}

void Hover::Update() {
    // A period of 0 would divide by zero below, so it stops the motion instead.
    if (ReducedMotion() || period <= 0.0f) return;
    time_ += engine::GetTime().deltaTime();
    float phase = 2.0f * std::numbers::pi_v<float> * time_ / period;
    transform().SetLocalPosition(home_ + glm::vec3(0.0f, height * std::sin(phase), 0.0f));
    // Half the phase makes one sway last two bobs: 3.2 seconds at a period of 1.6.
    transform().SetLocalEulerAngles(angles_ + glm::vec3(0.0f, sway * std::sin(phase * 0.5f), 0.0f));
}

}  // namespace game
