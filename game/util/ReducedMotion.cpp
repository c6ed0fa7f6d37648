/*
 * Reads and writes the switch straight through the preferences without a cached copy; stored
 * values other than 1 count as off.
 */
#include "game/util/ReducedMotion.h"

#include "engine/core/engine.h"

namespace game {

bool ReducedMotion() {
    return engine::GetPrefs().GetInt("ReducedMotion") == 1;
}

void SetReducedMotion(bool reduced) {
    engine::GetPrefs().SetInt("ReducedMotion", reduced ? 1 : 0);
}

}  // namespace game
