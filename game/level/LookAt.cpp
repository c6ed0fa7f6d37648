/*
 * Follows the target's current position; without a target the rotation stays.
 */
#include "game/level/LookAt.h"

namespace game {

GRIMBLE_COMPONENT(LookAt)

void LookAt::Update() {
    if (engine::GameObject* t = target.Get()) transform().LookAt(t->transform().position());
}

}  // namespace game
