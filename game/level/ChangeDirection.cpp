/*
 * Stores SetDirection under "Direction" when a "Player1" collider enters, then destroys its own
 * object; other colliders are ignored.
 */
#include "game/level/ChangeDirection.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(ChangeDirection)

void ChangeDirection::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player1")) return;
    engine::GetPrefs().SetInt("Direction", SetDirection);
    engine::Destroy(&gameObject());
}

}  // namespace game
