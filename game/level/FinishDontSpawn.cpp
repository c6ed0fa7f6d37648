/*
 * Sets the "SpawnOn" preference to 0 when a collider tagged "Player" enters the trigger.
 */
#include "game/level/FinishDontSpawn.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(FinishDontSpawn)

void FinishDontSpawn::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Player")) engine::GetPrefs().SetInt("SpawnOn", 0);
}

}  // namespace game
