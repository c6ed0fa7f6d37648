/*
 * Lists the targets of its own scene once at start, then watches each for being switched off and
 * stands it up again after respawnTime. Targets made later are not watched.
 */
#include "game/combat/TargetRestock.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/combat/EnemyHazard.h"

namespace game {

GRIMBLE_COMPONENT(TargetRestock)

void TargetRestock::Start() {
    for (TargetScript* target : engine::FindObjectsOfType<TargetScript>()) {
        engine::GameObject& object = target->gameObject();
        // Other loaded scenes keep their own targets, and anything with a navigation agent is left
        // out.
        if (object.scene() != gameObject().scene() || object.GetComponent<engine::NavMeshAgent>())
            continue;
        stands_.push_back({target});
    }
}

void TargetRestock::Update() {
    const double now = engine::GetTime().time();
    for (Stand& stand : stands_) {
        TargetScript* target = stand.target.Get();
        if (!target) continue;
        if (target->gameObject().activeSelf()) {
            // A target that something else switches on again loses its count and starts afresh
            // next time.
            stand.goneSince = -1.0;
            continue;
        }
        // Negative means not counting, which game time never is. If a target is first seen gone at
        // 20.0 and respawnTime is 5, it stands up in the first frame at 25.0 or later.
        if (stand.goneSince < 0.0) stand.goneSince = now;
        if (now - stand.goneSince < respawnTime) continue;
        StandUp(*target);
        stand.goneSince = -1.0;
    }
}

// Back in the animator's first state with no death left pending, and armed again.
void TargetRestock::StandUp(TargetScript& target) {
    engine::GameObject& object = target.gameObject();
    ArmHazards(object);
    object.SetActive(true);
    engine::Animator* animator = object.GetComponent<engine::Animator>();
    const engine::AnimatorController* controller = animator ? animator->controller() : nullptr;
    if (!controller || controller->layers().empty()) return;
    // A trigger stays set until a transition uses it, so a leftover one could knock the target
    // down again at once.
    for (const engine::AnimParameter& parameter : controller->parameters())
        if (parameter.type == engine::AnimParamType::Trigger)
            animator->ResetTrigger(parameter.name);
    const engine::AnimLayer& base = controller->layers()[0];
    // A default state outside the list, such as -1, leaves the animator where it is.
    if (base.defaultState >= 0 && base.defaultState < static_cast<int>(base.states.size()))
        animator->Play(base.states[static_cast<size_t>(base.defaultState)].name, 0);
}

}  // namespace game
