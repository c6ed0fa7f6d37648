/*
 * Redraws the delay on each call, marked or not; ReactNow only reads routineStarted, so setting it
 * is left to the caller.
 */
#include "game/combat/HitState.h"

#include "engine/core/engine.h"

namespace game {

bool HitState::ReactNow(bool marked) {
    randomTime = engine::GetRandom().Range(minTime, maxTime);
    return marked && !routineStarted;
}

}  // namespace game
