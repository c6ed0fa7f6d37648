#include "game/util/Rotate.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(Rotate)

// An object without a parent stands in the world's frame, whose heading is 0.
void Rotate::Start() {
    engine::GameObject* parent = gameObject().parent();
    float heading = parent ? parent->transform().localEulerAngles().y : 0.0f;
    rotationForward = heading == 0.0f;
    rotationAngle = glm::vec3(0.0f, 0.0f, rotationForward ? 10.0f : -10.0f);
}

void Rotate::Update() {
    transform().Rotate(rotationAngle * speed * engine::GetTime().deltaTime(), engine::Space::Self);
}

}  // namespace game
