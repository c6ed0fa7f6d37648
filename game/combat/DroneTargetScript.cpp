#include "game/combat/DroneTargetScript.h"

#include "engine/core/engine.h"
#include "game/combat/Flock.h"
#include "game/runner/CharacterCollider.h"
#include "game/runner/CharacterInputController.h"

namespace game {

GRIMBLE_COMPONENT(DroneTargetScript)

void DroneTargetScript::Reflect(engine::ClassBuilder<DroneTargetScript>& c) {
    c.Inherit<HitState>()
        .Field("upSound", &DroneTargetScript::upSound)
        .Field("downSound", &DroneTargetScript::downSound)
        .Field("audioSource", &DroneTargetScript::audioSource)
        .Field("coins", &DroneTargetScript::coins);
}

void DroneTargetScript::Update() {
    if (ReactNow(isHit)) Fall();
}

void DroneTargetScript::Fall() {
    if (auto* flock = GetComponent<Flock>()) flock->SetEnabled(false);
    PlayClip("target_down");
    if (engine::AudioSource* source = audioSource.Get(); source && downSound)
        source->PlayOneShot(downSound);
    if (!paidOut) PayOut();
    StartRoutine(DelayTimer());
    routineStarted = true;
}

// The coins go through the runner's own pick-up, so the coin multiplier, the run's count, the
// player's total and the sound are the ones of any coin on the road.
void DroneTargetScript::PayOut() {
    engine::GameObject* runner = engine::FindWithTag("GrimbleCatCollider");
    auto* controller = runner ? runner->GetComponent<CharacterInputController>() : nullptr;
    CharacterCollider* collider = controller ? controller->characterCollider.Get() : nullptr;
    engine::GameObject* holder = coins.Get();
    if (!collider || !holder) return;
    paidOut = true;
    for (int i = 0; i < holder->childCount(); ++i) collider->PickUpCoin(*holder->GetChild(i));
}

void DroneTargetScript::PlayClip(const char* state) {
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play(state);
}

// The flock stays off: a drone hit once flies with it no more.
engine::Routine DroneTargetScript::DelayTimer() {
    co_await engine::WaitSeconds{randomTime};
    PlayClip("target_up");
    if (engine::AudioSource* source = audioSource.Get(); source && upSound)
        source->PlayOneShot(upSound);
    routineStarted = false;
    isHit = false;
}

}  // namespace game
