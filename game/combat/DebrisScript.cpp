/*
 * Plays a random clip from debrisSounds when a collision's relative velocity is long enough,
 * whatever its direction; a strike at exactly kHardStrike stays silent.
 */
#include "game/combat/DebrisScript.h"

#include <glm/geometric.hpp>

#include "engine/physics/collision.h"
#include "game/combat/Blast.h"

namespace game {

GRIMBLE_COMPONENT(DebrisScript)

void DebrisScript::Reflect(engine::ClassBuilder<DebrisScript>& c) {
    c.Field("debrisSounds", &DebrisScript::debrisSounds)
        .Field("audioSource", &DebrisScript::audioSource);
}

void DebrisScript::OnCollisionEnter(const engine::Collision& collision) {
    if (glm::length(collision.relativeVelocity) > kHardStrike)
        PlayRandomClip(audioSource.Get(), debrisSounds);
}

}  // namespace game
