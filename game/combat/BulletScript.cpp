#include "game/combat/BulletScript.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(BulletScript)

void BulletScript::Reflect(engine::ClassBuilder<BulletScript>& c) {
    c.Field("destroyAfter", &BulletScript::destroyAfter).Field("Speed", &BulletScript::Speed);
}

void BulletScript::Start() {
    tr = GetComponent<engine::TrailRenderer>();
}

void BulletScript::OnEnable() {
    StartRoutine(DestroyAfter());
}

void BulletScript::Update() {
    transform().SetPosition(transform().position() +
                            transform().forward() * (Speed * engine::GetTime().deltaTime()));
}

// The trail is cleared before the tracer goes back, so its next flight starts without a tail.
engine::Routine BulletScript::DestroyAfter() {
    co_await engine::WaitSeconds{destroyAfter};
    if (engine::TrailRenderer* trail = tr.Get()) trail->Clear();
    gameObject().SetActive(false);
}

}  // namespace game
