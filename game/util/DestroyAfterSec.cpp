/*
 * Start schedules the object's destruction after kLifetime; OnDestroy sets the global time scale
 * to 1.
 */
#include "game/util/DestroyAfterSec.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(DestroyAfterSec)

void DestroyAfterSec::Start() {
    engine::Destroy(&gameObject(), kLifetime);
}

void DestroyAfterSec::OnDestroy() {
    engine::GetTime().SetTimeScale(1.0f);
}

}  // namespace game
