/*
 * Carries a grenade from throw to blast. Awake draws the throw force and adds the spin, Start
 * applies that force and lights the fuse, and the fuse routine ends in Explode, which flags what
 * it finds by tag and destroys the grenade. Targets and barrels react to their flags in their own
 * components.
 */
#include "game/combat/GrenadeScript.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/combat/Blast.h"
#include "game/combat/ExplosiveBarrelScript.h"
#include "game/combat/TargetScript.h"

namespace game {

GRIMBLE_COMPONENT(GrenadeScript)

void GrenadeScript::Reflect(engine::ClassBuilder<GrenadeScript>& c) {
    c.Field("grenadeTimer", &GrenadeScript::grenadeTimer)
        .Field("explosionTemplate", &GrenadeScript::explosionTemplate)
        .Field("radius", &GrenadeScript::radius)
        .Field("minimumForce", &GrenadeScript::minimumForce)
        .Field("maximumForce", &GrenadeScript::maximumForce)
        .Field("impactSound", &GrenadeScript::impactSound);
}

void GrenadeScript::Awake() {
    engine::Random& random = engine::GetRandom();
    // Drawn here because Start uses it for the push.
    throwForce = random.Range(minimumForce, maximumForce);
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->AddRelativeTorque({static_cast<float>(random.Range(500, 1500)), 0.0f, 0.0f});
}

void GrenadeScript::Start() {
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->AddForce(transform().forward() * throwForce);
    StartRoutine(ExplosionTimer());
}

engine::Routine GrenadeScript::ExplosionTimer() {
    // Called before the wait, so it takes effect at the throw and not at the blast.
    BlastSlowMotion();
    co_await engine::WaitSeconds{grenadeTimer};
    Explode();
}

void GrenadeScript::Explode() {
    glm::vec3 at = transform().position();
    LeaveExplosion(explosionTemplate, at);
    for (engine::Collider* collider : engine::Physics::OverlapSphere(at, radius)) {
        engine::GameObject& object = collider->gameObject();
        if (object.CompareTag("Target")) {
            if (auto* target = object.GetComponent<TargetScript>(); target && !target->isHit)
                target->isHit = true;
        } else if (object.CompareTag("ExplosiveBarrel")) {
            // Only raises the flag; the barrel waits its own randomTime before it goes off.
            if (auto* barrel = object.GetComponent<ExplosiveBarrelScript>()) barrel->explode = true;
        }
    }
    engine::Destroy(&gameObject());
}

void GrenadeScript::OnCollisionEnter(const engine::Collision&) {
    if (engine::AudioSource* sound = impactSound.Get()) sound->Play();
}

}  // namespace game
