#include "game/level/PlayerController.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/content/Character.h"
#include "game/runner/CharacterInputController.h"
#include "game/shell/GameEvents.h"

namespace game {

GRIMBLE_COMPONENT(PlayerController)

namespace {

constexpr float kDeathTimeScale = 0.55f;
constexpr float kLevelAfterContact = 0.25f;
constexpr float kRampTilt = 315.0f;

}  // namespace

void PlayerController::Reflect(engine::ClassBuilder<PlayerController>& c) {
    c.Field("maxLives", &PlayerController::maxLives)
        .Operation("Anim_Run", &PlayerController::Anim_Run)
        .Operation("Anim_Dizzy", &PlayerController::Anim_Dizzy);
}

void PlayerController::Start() {
    runOnce = 0;
    runOnce1 = 0;
    rb = GetComponent<engine::Rigidbody>();
    engine::PreferenceStore& prefs = engine::GetPrefs();
    prefs.SetInt("Direction", 0);
    prefs.SetInt("Deads", 0);
    gameLose = false;
    direction = 0;
    GrimbleCollider = engine::FindWithTag("GrimbleCatCollider");
    if (engine::GameObject* runner = GrimbleCollider.Get()) runner->SetParent(&gameObject(), false);
    if (engine::Rigidbody* body = rb.Get()) body->SetConstraints(k_StraightConstraints);
}

void PlayerController::FixedUpdate() {
    engine::PreferenceStore& prefs = engine::GetPrefs();
    if (prefs.GetInt("LevelComplete") == 1) {
        SetRunnerTrigger("Finish");
        prefs.SetInt("LevelComplete", 0);
    }
    if (engine::GameObject* runner = GrimbleCollider.Get()) {
        runner->transform().SetLocalPosition(glm::vec3(0.0f));
    }
    CheckDeath();
    glm::vec3 at = transform().position();
    prefs.SetFloat("PlayerX", at.x);
    prefs.SetFloat("PlayerZ", at.z);
    speed = prefs.GetFloat("Speed");
    isStarted = prefs.GetInt("IsStart") == 1;
    Turn();
    float step = engine::GetTime().fixedDeltaTime();
    Drive(step);
    CollisionCallAfterSeconds += step;
    engine::GameObject* model = RunnerModel();
    if (CollisionCallAfterSeconds > kLevelAfterContact && model) {
        model->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
}

void PlayerController::CheckDeath() {
    deads = engine::GetPrefs().GetInt("Deads");
    if (deads < maxLives || gameLose) return;
    engine::GetPrefs().SetInt("Dead", 1);
    engine::GetPrefs().SetInt("IsStart", 0);
    GameEvents::GameOver();
    SetRunnerTrigger("Die");
    gameLose = true;
}

void PlayerController::Turn() {
    int stored = engine::GetPrefs().GetInt("Direction");
    if (stored == direction) return;
    direction = stored;
    bool left = direction != 0;
    transform().SetEulerAngles(left ? glm::vec3(0.0f, -90.0f, 0.0f) : glm::vec3(0.0f));
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetConstraints(left ? k_LeftConstraints : k_StraightConstraints);
    }
}

void PlayerController::Drive(float step) {
    if (isStarted) {
        transform().SetPosition(transform().position() + transform().forward() * speed * step);
        if (runOnce == 0) {
            GrimbleMesh = engine::FindWithTag("GrimbleMesh");
            engine::GetTime().SetTimeScale(1.0f);
            SetRunnerTrigger("Run");
            runOnce = 1;
        }
    } else if (gameLose && runOnce1 == 0) {
        engine::GetTime().SetTimeScale(kDeathTimeScale);
        SetRunnerTrigger("Die");
        runOnce = 0;
        runOnce1 = 1;
    }
}

void PlayerController::OnCollisionEnter(const engine::Collision& collision) {
    CarOnRamp(collision);
    CollisionCallAfterSeconds = 0.0f;
}

void PlayerController::CarOnRamp(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Platform")) return;
    engine::Rigidbody* piece = collision.gameObject->GetComponent<engine::Rigidbody>();
    engine::GameObject* model = RunnerModel();
    if (!piece || !piece->isKinematic() || !model) return;
    model->transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(kRampTilt, 0.0f, 0.0f))));
}

void PlayerController::Anim_Run() {
    SetRunnerTrigger("Run");
}

void PlayerController::Anim_Dizzy() {
    SetRunnerTrigger("Die");
}

void PlayerController::SetRunnerTrigger(const char* trigger) {
    engine::GameObject* runner = GrimbleCollider.Get();
    auto* animator = runner ? runner->GetComponentInChildren<engine::Animator>() : nullptr;
    if (animator) animator->SetTrigger(trigger);
}

engine::GameObject* PlayerController::RunnerModel() const {
    engine::GameObject* runner = GrimbleCollider.Get();
    auto* controller = runner ? runner->GetComponent<CharacterInputController>() : nullptr;
    Character* model = controller ? controller->character.Get() : nullptr;
    return model ? &model->gameObject() : nullptr;
}

}  // namespace game
