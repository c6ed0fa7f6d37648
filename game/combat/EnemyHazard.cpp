/*
 * Switches an enemy's obstacle-layer colliders on or off as a group and leaves those on other
 * layers alone. Arming also clears Check on a DeadPlatform that sits with the collider, while
 * disarming leaves that flag as it is.
 */
#include "game/combat/EnemyHazard.h"

#include "engine/physics/collider.h"
#include "game/level/DeadPlatform.h"

namespace game {

void ArmHazards(engine::GameObject& enemy) {
    for (engine::Collider* collider : enemy.GetComponentsInChildren<engine::Collider>(true)) {
        if (collider->gameObject().layer() != kObstacleLayer) continue;
        collider->SetEnabled(true);
        if (auto* hazard = collider->gameObject().GetComponent<DeadPlatform>())
            hazard->Check = false;
    }
}

void DisarmHazards(engine::GameObject& enemy) {
    for (engine::Collider* collider : enemy.GetComponentsInChildren<engine::Collider>(true))
        if (collider->gameObject().layer() == kObstacleLayer) collider->SetEnabled(false);
}

}  // namespace game
