/*
 * Each activation starts the countdown and plays an impact sound, so a pooled mark needs only
 * SetActive(true) to be used again.
 */
#include "game/combat/ImpactScript.h"

#include "engine/core/engine.h"
#include "game/combat/Blast.h"

namespace game {

GRIMBLE_COMPONENT(ImpactScript)

void ImpactScript::Reflect(engine::ClassBuilder<ImpactScript>& c) {
    c.Field("despawnTimer", &ImpactScript::despawnTimer)
        .Field("impactSounds", &ImpactScript::impactSounds)
        .Field("audioSource", &ImpactScript::audioSource);
}

void ImpactScript::OnEnable() {
    StartRoutine(DespawnTimer());
    PlayRandomClip(audioSource.Get(), impactSounds);
}

engine::Routine ImpactScript::DespawnTimer() {
    co_await engine::WaitSeconds{despawnTimer};
    // Switching off instead of destroying keeps the copy in its pool for the next shot.
    gameObject().SetActive(false);
}

}  // namespace game
