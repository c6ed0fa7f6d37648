/*
 * Reads "Direction" from the preferences at the start and in each fixed step, and sets the
 * camera's angle and place from it.
 */
#include "game/level/CameraFollow.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(CameraFollow)

void CameraFollow::Start() {
    player = engine::FindWithTag("Player1");
    Direction = engine::GetPrefs().GetInt("Direction");
    ApplyRotation();
}

void CameraFollow::FixedUpdate() {
    int stored = engine::GetPrefs().GetInt("Direction");
    if (stored != Direction) Direction = stored;
    offset = Direction != 0 ? leftOffset : forwardOffset;
    ApplyRotation();
    // Without a vehicle the camera keeps its last place but still takes the direction's angle.
    if (engine::GameObject* vehicle = player.Get()) {
        transform().SetPosition(vehicle->transform().position() + offset);
    }
}

void CameraFollow::ApplyRotation() {
    transform().SetEulerAngles(Direction != 0 ? leftRotation : forwardRotation);
}

}  // namespace game
