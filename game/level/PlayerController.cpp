#include "game/level/PlayerController.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/content/Character.h"
#include "game/level/DeadPlatform.h"
#include "game/level/PlatformSpawner.h"
#include "game/runner/CharacterCollider.h"
#include "game/runner/CharacterInputController.h"
#include "game/shell/GameEvents.h"

namespace game {

GRIMBLE_COMPONENT(PlayerController)

namespace {

constexpr float kDeathTimeScale = 0.55f;
constexpr float kLevelAfterContact = 0.25f;
constexpr float kRampTilt = 315.0f;
constexpr float kLevelPiece = 0.99f;      // cosine of the steepest piece still counted level
constexpr float kPutBackDistance = 4.0f;  // before the edge: time to start the bridge again
constexpr float kRoadProbe = 1.2f;        // behind the vehicle's centre, past its tail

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
    m_Hits = 0;
    m_RunnerCounted = false;
    m_RoadCount = 0;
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
    CountHits();
    CheckDeath();
    NoteRoad();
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

// In a run the runner's hearts are the vehicle's lives: hits taken and hearts left make
// maxLives, so an extra life bought or picked up is one more fall the vehicle survives. Without
// a run (no hearts), the level's own number of lives holds.
void PlayerController::CountHits() {
    deads = engine::GetPrefs().GetInt("Deads");
    engine::GameObject* runnerObject = GrimbleCollider.Get();
    auto* runner = runnerObject ? runnerObject->GetComponent<CharacterInputController>() : nullptr;
    CharacterCollider* collider = runner ? runner->characterCollider.Get() : nullptr;
    if (deads < m_Hits) m_Hits = deads;
    bool inRun = runner && collider && runner->currentLife() > 0 && !gameLose &&
                 engine::GetPrefs().GetInt("IsStart") == 1;
    bool survived = false;
    // The runner's own collider takes hearts too (an enemy, a target or an obstacle it meets):
    // the last one ends the vehicle's play as its last fall would, or the vehicle would drive on
    // under the second chance with the level still in play.
    bool lostLastHeart = m_RunnerCounted && runner && runner->currentLife() <= 0 && !gameLose &&
                         engine::GetPrefs().GetInt("IsStart") == 1;
    m_RunnerCounted = inRun;
    for (; m_Hits < deads && inRun; ++m_Hits) survived = collider->TakeHit();
    m_Hits = deads;
    if (inRun) maxLives = deads + std::max(runner->currentLife(), 0);
    if (lostLastHeart) maxLives = deads;
    if (survived && deads < maxLives && Fell()) PutBack();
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
    if (collision.gameObject) {
        if (auto* hazard = collision.gameObject->GetComponent<DeadPlatform>())
            m_LastHazard = hazard;
    }
    CarOnRamp(collision);
    CollisionCallAfterSeconds = 0.0f;
}

void PlayerController::CarOnRamp(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Platform")) return;
    engine::Rigidbody* piece = collision.gameObject->GetComponent<engine::Rigidbody>();
    engine::GameObject* model = RunnerModel();
    if (!piece || !piece->isKinematic() || !model) return;
    // A level piece is no ramp: tilted on one, the runner would lie back into the car.
    glm::vec3 pieceUp = collision.gameObject->transform().up();
    if (glm::dot(pieceUp, glm::vec3(0.0f, 1.0f, 0.0f)) > kLevelPiece) return;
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

// Solid road is whatever lies under the vehicle's tail but a bridge piece or a hazard.
void PlayerController::NoteRoad() {
    engine::Rigidbody* body = rb.Get();
    if (!isStarted || gameLose || (body && body->velocity().y < -1.0f)) return;
    glm::vec3 tail = transform().position() - transform().forward() * kRoadProbe;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(tail + glm::vec3(0.0f, 1.0f, 0.0f), {0.0f, -1.0f, 0.0f}, &hit,
                                  2.0f, engine::kDefaultRaycastLayers,
                                  engine::QueryTriggers::Ignore) ||
        !hit.collider)
        return;
    engine::GameObject& ground = hit.collider->gameObject();
    if (ground.CompareTag("Platform") || ground.GetComponent<DeadPlatform>()) return;
    m_Road[m_RoadCount % k_RoadPoints] = {transform().position(), direction,
                                          engine::GetPrefs().GetInt("PlatformsNumber")};
    ++m_RoadCount;
}

// A hazard on the road throws the vehicle back and it drives on; one below the road is a fall.
bool PlayerController::Fell() const {
    if (m_RoadCount == 0) return false;
    const RoadPoint& last = m_Road[(m_RoadCount - 1) % k_RoadPoints];
    return transform().position().y < last.position.y - 1.0f;
}

// The newest point far enough before the last one, on the same heading: a turn's trigger is
// gone once passed, so the vehicle is never put back before it.
const PlayerController::RoadPoint* PlayerController::PutBackPoint() const {
    if (m_RoadCount == 0) return nullptr;
    size_t kept = std::min(m_RoadCount, k_RoadPoints);
    const RoadPoint& edge = m_Road[(m_RoadCount - 1) % k_RoadPoints];
    const RoadPoint* chosen = &edge;
    for (size_t back = 1; back < kept; ++back) {
        const RoadPoint& p = m_Road[(m_RoadCount - 1 - back) % k_RoadPoints];
        if (p.direction != edge.direction) break;
        chosen = &p;
        if (glm::distance(p.position, edge.position) >= kPutBackDistance) break;
    }
    return chosen;
}

void PlayerController::PutBack() {
    engine::PreferenceStore& prefs = engine::GetPrefs();
    if (const RoadPoint* point = PutBackPoint()) {
        transform().SetPosition(point->position);
        prefs.SetInt("Direction", point->direction);
        direction = point->direction == 0 ? 1 : 0;  // the next step turns it to face its road
        Turn();
        prefs.SetInt("PlatformsNumber", std::max(prefs.GetInt("PlatformsNumber"), point->stock));
    }
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
    if (DeadPlatform* hazard = m_LastHazard.Get()) hazard->Check = false;
    if (auto* builder = GetComponent<PlatformSpawner>()) builder->ButtonUp();
    gameLose = false;
    runOnce1 = 0;
    m_Hits = prefs.GetInt("Deads");
}

}  // namespace game
