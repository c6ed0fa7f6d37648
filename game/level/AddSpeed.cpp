/*
 * Writes its two tuned values to the preferences whenever a "Player" collider enters, with no
 * once-only guard.
 */
#include "game/level/AddSpeed.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(AddSpeed)

void AddSpeed::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    engine::GetPrefs().SetFloat("Speed", playerSpeed);
    engine::GetPrefs().SetFloat("spawnerTime", spawnerTime);
}

}  // namespace game
