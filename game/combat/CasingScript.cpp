/*
 * Takes a pooled cartridge case through its life. The throw is applied once, in Awake, while each
 * enabling picks a new random orientation and starts two independent timers, one for the clink and
 * one that deactivates the object. Until then each physics step turns the case further at a rate
 * set by speed.
 */
#include "game/combat/CasingScript.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/Blast.h"

namespace game {

GRIMBLE_COMPONENT(CasingScript)

void CasingScript::Reflect(engine::ClassBuilder<CasingScript>& c) {
    c.Field("minimumXForce", &CasingScript::minimumXForce)
        .Field("maximumXForce", &CasingScript::maximumXForce)
        .Field("minimumYForce", &CasingScript::minimumYForce)
        .Field("maximumYForce", &CasingScript::maximumYForce)
        .Field("minimumZForce", &CasingScript::minimumZForce)
        .Field("maximumZForce", &CasingScript::maximumZForce)
        .Field("minimumRotation", &CasingScript::minimumRotation)
        .Field("maximumRotation", &CasingScript::maximumRotation)
        .Field("despawnTime", &CasingScript::despawnTime)
        .Field("casingSounds", &CasingScript::casingSounds)
        .Field("audioSource", &CasingScript::audioSource)
        .Field("speed", &CasingScript::speed);
}

void CasingScript::Awake() {
    auto* body = GetComponent<engine::Rigidbody>();
    // A case without a rigidbody is simply not thrown; its spin, sound and removal work without
    // one.
    if (!body) return;
    engine::Random& random = engine::GetRandom();
    float r1 = random.Range(minimumRotation, maximumRotation);
    float r2 = random.Range(minimumRotation, maximumRotation);
    float r3 = random.Range(minimumRotation, maximumRotation);
    body->AddRelativeTorque({r1, r2, r3 * engine::GetTime().deltaTime()});
    body->AddRelativeForce({random.Range(minimumXForce, maximumXForce),
                            random.Range(minimumYForce, maximumYForce),
                            random.Range(minimumZForce, maximumZForce)});
}

void CasingScript::OnEnable() {
    StartRoutine(RemoveCasing());
    engine::Random& random = engine::GetRandom();
    glm::vec3 euler{random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f),
                    random.Range(0.0f, 360.0f)};
    // glm builds a quaternion from Euler angles in radians, while the angles above are drawn in
    // degrees.
    transform().SetRotation(glm::quat(glm::radians(euler)));
    StartRoutine(PlaySound());
}

void CasingScript::FixedUpdate() {
    // At 2500 degrees per second and a step of 0.02 s, each turn is 50 degrees. The two turns are
    // about different axes, so they do not cancel out in spite of their opposite signs.
    float angle = speed * engine::GetTime().deltaTime();
    transform().Rotate({angle, 0.0f, 0.0f});
    transform().Rotate({0.0f, -angle, 0.0f});
}

engine::Routine CasingScript::RemoveCasing() {
    co_await engine::WaitSeconds{despawnTime};
    gameObject().SetActive(false);
}

engine::Routine CasingScript::PlaySound() {
    co_await engine::WaitSeconds{engine::GetRandom().Range(0.25f, 0.85f)};
    PlayRandomClip(audioSource.Get(), casingSounds);
}

}  // namespace game
