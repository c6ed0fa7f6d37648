/*
 * Sets the track moving again on leaving the state, unless the death bool is set or no track
 * exists.
 */
#include "game/content/RestartRunning.h"

#include "engine/anim/animator.h"
#include "game/runner/TrackManager.h"

namespace game {

GRIMBLE_STATE_BEHAVIOUR(RestartRunning)

void RestartRunning::OnStateExit(engine::Animator& animator, int) {
    if (animator.GetBool(s_DeadHash)) return;
    if (TrackManager* track = TrackManager::instance()) track->StartMove(true);
}

}  // namespace game
