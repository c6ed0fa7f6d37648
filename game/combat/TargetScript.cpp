/*
 * Plays out the death of a hit target. Update reacts to isHit through ReactNow, DeathStart
 * switches off chasing, moving and hazards and starts the fall, and DelayTimer later hides the
 * blood and the whole object. isHit and routineStarted are reset at the end of that path.
 */
#include "game/combat/TargetScript.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "game/combat/EnemyHazard.h"

namespace game {

GRIMBLE_COMPONENT(TargetScript)

void TargetScript::Reflect(engine::ClassBuilder<TargetScript>& c) {
    c.Inherit<HitState>()
        .Field("downSound", &TargetScript::downSound)
        .Field("audioSource", &TargetScript::audioSource)
        .Field("BloodParticle", &TargetScript::BloodParticle);
}

void TargetScript::Start() {
    animator = GetComponent<engine::Animator>();
    navigationAgent = GetComponent<engine::NavMeshAgent>();
    aIController = GetComponent<AIController>();
}

void TargetScript::Update() {
    if (ReactNow(isHit)) DeathStart();
}

void TargetScript::DeathStart() {
    // Empty handles are skipped, so a fixed target without chase steering, agent or animator still
    // goes down.
    if (AIController* ai = aIController.Get()) ai->SetEnabled(false);
    if (engine::NavMeshAgent* agent = navigationAgent.Get()) agent->SetEnabled(false);
    DisarmHazards(gameObject());
    if (engine::GameObject* blood = BloodParticle.Get()) blood->SetActive(true);
    if (engine::Animator* anim = animator.Get()) {
        anim->SetTrigger("Dead" + std::to_string(engine::GetRandom().Range(1, 3)));
        // A climbing target gets Dead2 whatever was drawn: after a draw of 1 both Dead1 and Dead2
        // are set.
        if (anim->CurrentStateName(0) == "Climb") anim->SetTrigger("Dead2");
    }
    if (engine::AudioSource* source = audioSource.Get(); source && downSound)
        source->PlayOneShot(downSound);
    ++downCount;
    StartRoutine(DelayTimer());
    routineStarted = true;
}

engine::Routine TargetScript::DelayTimer() {
    co_await engine::WaitSeconds{randomTime};
    if (engine::GameObject* blood = BloodParticle.Get()) blood->SetActive(false);
    // Both flags are cleared before the object goes inactive, so a target switched on again does
    // not start out as hit.
    routineStarted = false;
    isHit = false;
    gameObject().SetActive(false);
}

// The door's collider goes off with its blast, so each door opens once.
void TargetScript::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("DoorAnimation")) return;
    if (auto* door = other.GetComponent<engine::Animator>()) door->SetTrigger("Blast");
    other.SetEnabled(false);
}

}  // namespace game
