#include "game/level/DeadPlatform.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "game/runner/CharacterCollider.h"
#include "game/runner/CharacterInputController.h"

namespace game {

GRIMBLE_COMPONENT(DeadPlatform)

namespace {

engine::AudioSource* TaggedSource(const char* tag) {
    engine::GameObject* object = engine::FindWithTag(tag);
    return object ? object->GetComponent<engine::AudioSource>() : nullptr;
}

}  // namespace

void DeadPlatform::Start() {
    engine::GameObject* vehicle = engine::FindWithTag("Player1");
    rb = vehicle ? vehicle->GetComponent<engine::Rigidbody>() : nullptr;
    if (haveAudio) audioSource = TaggedSource("Audio_2");
}

void DeadPlatform::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Player1")) return;
    bool destructible = CompareTag("Destructible");
    if (destructible && RunnerInvincible()) {
        Smash();
        return;
    }
    if (Check) return;
    engine::PreferenceStore& prefs = engine::GetPrefs();
    bool straight = prefs.GetInt("Direction") == 0;
    if (engine::Rigidbody* body = rb.Get()) {
        body->AddForce(transform().up() * thrust, engine::ForceMode::Impulse);
        glm::vec3 back = transform().forward() * thrust1;
        body->AddForce(straight ? -back : back, engine::ForceMode::Impulse);
    }
    deads = prefs.GetInt("Deads") + 1;
    prefs.SetInt("Deads", deads);
    Check = true;
    // A gap's floor or a hazard block sounds the hit on its own source (the fall, the knock).
    if (auto* own = GetComponent<engine::AudioSource>()) own->Play();
    // A crate lies across the lane: left standing, it would hold the vehicle against it for
    // good once its one hit is counted. The crash breaks it, and the vehicle drives on.
    if (destructible) Smash();
}

void DeadPlatform::Smash() {
    if (engine::AudioSource* sound = audioSource.Get(); haveAudio && sound) sound->Play();
    engine::GameObject* obstacle = gameObject().parent();
    engine::Destroy(obstacle ? obstacle : &gameObject());
}

// The runner rides the vehicle as its child; its collider knows whether it is invincible.
bool DeadPlatform::RunnerInvincible() const {
    engine::GameObject* runner = engine::FindWithTag("GrimbleCatCollider");
    auto* controller = runner ? runner->GetComponent<CharacterInputController>() : nullptr;
    CharacterCollider* collider = controller ? controller->characterCollider.Get() : nullptr;
    return collider && collider->m_Invincible;
}

}  // namespace game
