/*
 * Sets "SpawnOn" to 1 when a "Player" collider enters; PlatformSpawner::SpawnPlatform builds only
 * with that value.
 */
#include "game/level/ResumeSpawn.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"

namespace game {

GRIMBLE_COMPONENT(ResumeSpawn)

void ResumeSpawn::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Player")) engine::GetPrefs().SetInt("SpawnOn", 1);
}

}  // namespace game
