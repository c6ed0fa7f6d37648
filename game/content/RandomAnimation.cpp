/*
 * Draws afresh on each entry, so the same variant can come up twice running.
 */
#include "game/content/RandomAnimation.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

namespace game {

GRIMBLE_STATE_BEHAVIOUR(RandomAnimation)

void RandomAnimation::OnStateEnter(engine::Animator& animator, int) {
    animator.SetInteger(parameter, engine::GetRandom().Range(0, count));
}

}  // namespace game
