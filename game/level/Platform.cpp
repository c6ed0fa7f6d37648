/*
 * Ages a placed piece in FixedUpdate and ends its use. Once time passes timeMax, or the vehicle's
 * published position is past the piece, DropStep hands the body to gravity and counts time2. When
 * time2 exceeds timeMax2, Freeze stops the fall and Recycle later resets the piece and switches it
 * off.
 */
#include "game/level/Platform.h"

#include "engine/core/engine.h"
#include "game/services/Vibration.h"

namespace game {

GRIMBLE_COMPONENT(Platform)

void Platform::Start() {
    originalRotationValue = transform().rotation();
    rb = GetComponent<engine::Rigidbody>();
    direction = engine::GetPrefs().GetInt("Direction");
    time = 0.0f;
    time2 = 0.0f;
    if (engine::GetPrefs().GetInt("Vibration") == 1) Vibration::Vibrate(vibrationPower);
}

void Platform::FixedUpdate() {
    float step = engine::GetTime().fixedDeltaTime();
    time += step;
    if (time > timeMax) DropStep(step);
    glm::vec3 at = transform().position();
    engine::PreferenceStore& prefs = engine::GetPrefs();
    // With distance 1.5, a piece at z 10 drops once "PlayerZ" exceeds 11.5. On the other heading x
    // decreases, so a piece at x -10 drops once "PlayerX" is below -11.5.
    if (direction == 0) {
        z = at.z + distance;
        if (prefs.GetFloat("PlayerZ") > z) DropStep(step);
    } else {
        x = at.x - distance;
        if (prefs.GetFloat("PlayerX") < x) DropStep(step);
    }
}

void Platform::DropStep(float step) {
    time2 += step;
    engine::Rigidbody* body = rb.Get();
    if (body) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
    if (time2 <= timeMax2) return;
    Freeze();
    StartRoutine(Recycle());
}

void Platform::Freeze() {
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetKinematic(true);
        body->SetUseGravity(false);
    }
}

engine::Routine Platform::Recycle() {
    co_await engine::WaitSeconds{k_RecycleDelay};
    time2 = 0.0f;
    time = 0.0f;
    Freeze();
    transform().SetRotation(originalRotationValue);
    // PlatformSpawner::SpawnPlatform turns both the object and the component back on when it
    // places the piece again.
    gameObject().SetActive(false);
    SetEnabled(false);
}

}  // namespace game
