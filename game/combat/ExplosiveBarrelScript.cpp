/*
 * Turns the explode flag into one delayed blast. Update polls the flag and starts the Explode
 * routine, which waits, swaps the barrel for its remains, and handles each collider in reach by
 * its tag. Other barrels and targets are only flagged here; what follows from a flag is left to
 * their own components.
 */
#include "game/combat/ExplosiveBarrelScript.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/combat/Blast.h"
#include "game/combat/TargetScript.h"

namespace game {

GRIMBLE_COMPONENT(ExplosiveBarrelScript)

void ExplosiveBarrelScript::Reflect(engine::ClassBuilder<ExplosiveBarrelScript>& c) {
    c.Inherit<HitState>()
        .Field("explosionTemplate", &ExplosiveBarrelScript::explosionTemplate)
        .Field("destroyedBarrelTemplate", &ExplosiveBarrelScript::destroyedBarrelTemplate)
        .Field("explosionRadius", &ExplosiveBarrelScript::explosionRadius)
        .Field("explosionForce", &ExplosiveBarrelScript::explosionForce);
}

ExplosiveBarrelScript::ExplosiveBarrelScript() {
    minTime = 0.05f;
    maxTime = 0.25f;
}

void ExplosiveBarrelScript::Update() {
    if (ReactNow(explode)) {
        StartRoutine(Explode());
        // Records that the routine is under way; the flag itself stays set.
        routineStarted = true;
    }
}

engine::Routine ExplosiveBarrelScript::Explode() {
    co_await engine::WaitSeconds{randomTime};
    BlastSlowMotion();
    glm::vec3 at = transform().position();
    if (destroyedBarrelTemplate) {
        // The remains stay in the barrel's level and go with it.
        engine::GameObject* remains =
            engine::Instantiate(*destroyedBarrelTemplate, at, transform().rotation());
        if (engine::Scene* level = gameObject().scene(); remains && level)
            engine::GetScenes().MoveGameObjectToScene(*remains, *level);
    }
    for (engine::Collider* collider : engine::Physics::OverlapSphere(at, explosionRadius)) {
        engine::GameObject& object = collider->gameObject();
        if (object.CompareTag("Remains")) {
            // With the default force the push is 4000 * 50 = 200000.
            if (auto* body = object.GetComponent<engine::Rigidbody>())
                body->AddExplosionForce(explosionForce * kPushFactor, at, explosionRadius);
        }
        if (object.CompareTag("ExplosiveBarrel")) {
            // Setting the flag instead of calling Explode keeps a chain from recursing: each
            // barrel starts its own routine from its own Update and waits its own randomTime.
            if (auto* barrel = object.GetComponent<ExplosiveBarrelScript>()) barrel->explode = true;
        }
        if (object.CompareTag("Target")) {
            if (auto* target = object.GetComponent<TargetScript>()) target->isHit = true;
        }
    }
    LeaveExplosion(explosionTemplate, at);
    engine::Destroy(&gameObject());
}

}  // namespace game
