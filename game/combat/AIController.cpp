/*
 * Keeps an enemy's navigation agent pointed at its goal. Start and enable both fetch the agent and
 * give it a first destination; a "CloseToPlayer" volume then replaces the goal and starts a
 * repeating call that renews the destination as the goal moves. Goal() is resolved anew for each
 * destination, so both ways share the same fallback when no goal is set.
 */
#include "game/combat/AIController.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"

namespace game {

GRIMBLE_COMPONENT(AIController)

void AIController::Reflect(engine::ClassBuilder<AIController>& c) {
    c.Field("goal", &AIController::goal);
}

void AIController::Start() {
    TakeAgent();
}

void AIController::OnEnable() {
    TakeAgent();
}

void AIController::TakeAgent() {
    engine::NavMeshAgent* own = GetComponent<engine::NavMeshAgent>();
    agent = own;
    engine::GameObject* target = Goal();
    // An agent that is switched off gets no destination here, so the agent has to be enabled
    // before this component is.
    if (own && own->isActiveAndEnabled() && target)
        own->SetDestination(target->transform().position());
}

engine::GameObject* AIController::Goal() const {
    if (engine::GameObject* set = goal.Get()) return set;
    return engine::FindWithTag("Player1");
}

void AIController::SetDestination() {
    if (!enabled()) return;
    engine::NavMeshAgent* own = agent.Get();
    engine::GameObject* target = Goal();
    if (own && target) own->SetDestination(target->transform().position());
}

// Every "CloseToPlayer" volume adds its own schedule; none is ever cancelled, they end with
// the enemy's deactivation.
void AIController::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("CloseToPlayer") && enabled()) {
        goal = engine::FindWithTag("Player1");
        InvokeRepeating([this] { SetDestination(); }, kChaseDelay, kChaseInterval);
    }
    auto* animator = GetComponent<engine::Animator>();
    if (!animator) return;
    if (other.CompareTag("Climb"))
        animator->SetTrigger("Climb");
    else if (other.CompareTag("Climbed"))
        animator->SetTrigger("IsMoving");
}

}  // namespace game
