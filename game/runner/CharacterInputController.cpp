/*
 * Turns lane changes, jumps and slides into the position of the collider node, and holds the lives
 * and active power-ups of a run. Init sets up a new run's character and Begin clears the running
 * state; moves are refused until StartMoving sets the running flag. Jump and Slide only record the
 * track distance at which they start, and Update compares that with the current distance to shape
 * and end the move. The collider node alone moves sideways and up, while this object stays where
 * Init put it. Track, character and collider are looked up through handles on each use, and an
 * empty one skips its step.
 */
#include "game/runner/CharacterInputController.h"

#include <cmath>
#include <numbers>

#include "engine/anim/animator.h"
#include "engine/audio/audio_server.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "game/content/Character.h"
#include "game/content/Consumable.h"
#include "game/runner/CharacterCollider.h"
#include "game/runner/TrackManager.h"

namespace game {

GRIMBLE_COMPONENT(CharacterInputController)

namespace {

constexpr float kGroundingSpeed = 80.0f;
constexpr float kShadowRaycastDistance = 100.0f;
constexpr float kGroundShadowOffset = 0.01f;
constexpr float kJumpAnimSpeedRatio = 0.6f;

// Returns the target itself once it is within maxStep, so a move never overshoots; otherwise goes
// maxStep along the straight line. From x 0 to x 1.5 with a step of 0.2 gives 0.2.
glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
    glm::vec3 delta = to - from;
    float length = glm::length(delta);
    if (length <= maxStep || length == 0.0f) return to;
    return from + delta / length * maxStep;
}

}  // namespace

void CharacterInputController::Reflect(engine::ClassBuilder<CharacterInputController>& c) {
    c.Field("characterCollider", &CharacterInputController::characterCollider)
        .Field("blobShadow", &CharacterInputController::blobShadow)
        .Field("laneChangeSpeed", &CharacterInputController::laneChangeSpeed)
        .Field("maxLife", &CharacterInputController::maxLife)
        .Field("jumpLength", &CharacterInputController::jumpLength)
        .Field("jumpHeight", &CharacterInputController::jumpHeight)
        .Field("slideLength", &CharacterInputController::slideLength)
        .Field("slideSound", &CharacterInputController::slideSound)
        .Field("powerUpUseSound", &CharacterInputController::powerUpUseSound)
        .Field("powerUpEndSound", &CharacterInputController::powerUpEndSound)
        .Field("powerupSource", &CharacterInputController::powerupSource)
        .Operation("Jump", &CharacterInputController::Jump)
        .Operation("Slide", &CharacterInputController::Slide)
        .Operation("ChangeLane", &CharacterInputController::ChangeLane)
        .Operation("UseInventory", &CharacterInputController::UseInventory);
}

void CharacterInputController::Awake() {
    m_Premium = 0;
    m_CurrentLife = 0;
    m_Sliding = false;
    m_SlideStart = 0.0f;
    m_IsRunning = false;
}

void CharacterInputController::Init() {
    // On a vehicle the runner keeps its seat: the world's start would show it standing in the
    // road for a frame, until the vehicle's next step seats it again.
    if (gameObject().parent()) {
        transform().SetLocalPosition(glm::vec3(0.0f));
    } else {
        transform().SetPosition(k_StartingPosition);
    }
    // Zero is the middle lane's target, so it has to agree with the lane 1 set below.
    m_TargetPosition = glm::vec3(0.0f);
    CharacterCollider* collider = characterCollider.Get();
    if (collider) {
        if (Character* model = character.Get()) {
            model->gameObject().SetParent(&collider->gameObject(), false);
            model->transform().SetLocalPosition(glm::vec3(0.0f));
        }
        collider->transform().SetLocalPosition(glm::vec3(0.0f));
        // Fills in the collider's source only when none was assigned.
        if (!powerupSource) powerupSource = collider->GetComponent<engine::AudioSource>();
    }
    m_CurrentLane = 1;
    m_CurrentLife = maxLife;
    m_Audio = GetComponent<engine::AudioSource>();
    int obstacle = engine::Layers::NameToLayer("Obstacle");
    // Layer index 9 gives the mask 512. An unknown layer gives 0, which makes PlaceShadow skip its
    // raycast.
    m_ObstacleLayer = obstacle >= 0 ? 1u << obstacle : 0u;
}

// TrackManager::Begin calls this on a rerun too, where Init is skipped, so lives, coins and lane
// are left as they are.
void CharacterInputController::Begin() {
    m_IsRunning = false;
    SetAnimBool("Dead", false);
    if (CharacterCollider* collider = characterCollider.Get()) collider->Init();
    m_ActiveConsumables.clear();
}

void CharacterInputController::StartRunning() {
    StartMoving();
    Character* model = character.Get();
    if (auto* animator = model ? model->GetComponent<engine::Animator>() : nullptr) {
        animator->Play("runStart");
        animator->SetBool("Moving", true);
    }
}

void CharacterInputController::StartMoving() {
    m_IsRunning = true;
}

// Stopping the track also freezes its distance, so a jump still in progress is ended by the
// grounding branch of JumpHeightNow instead of by its length.
void CharacterInputController::StopMoving() {
    m_IsRunning = false;
    if (TrackManager* track = trackManager.Get()) track->StopMove();
    SetAnimBool("Moving", false);
}

void CharacterInputController::End() {
    CleanConsumable();
}

void CharacterInputController::CleanConsumable() {
    // The list is moved out first, so a RemoveConsumable call made while a power-up ends cannot
    // disturb this loop. The clear that follows makes the moved-from vector certainly empty.
    std::vector<engine::Handle<Consumable>> actives = std::move(m_ActiveConsumables);
    m_ActiveConsumables.clear();
    for (engine::Handle<Consumable>& active : actives) {
        if (Consumable* c = active.Get()) {
            c->Ended(*this);
            c->Release();
        }
    }
}

void CharacterInputController::Jump() {
    if (!m_IsRunning || m_Jumping) return;
    // A jump cuts a slide short, which also restores the collider box; Slide ends a jump in the
    // same way, so the two never overlap.
    if (m_Sliding) StopSliding();
    // The jump grows with the track's speed ratio: a jumpLength of 2 at ratio 0.5 covers 3 units.
    float length = jumpLength * (1.0f + TrackSpeedRatio());
    m_JumpStart = TrackDistance();
    TrackManager* track = trackManager.Get();
    // Scales the animation to the time the jump takes: at speed 10 over 3 units this is 0.6 * 10 /
    // 3 = 2.
    SetAnimFloat("JumpSpeed", kJumpAnimSpeedRatio * ((track ? track->speed() : 0.0f) / length));
    SetAnimBool("Jumping", true);
    m_Jumping = true;
}

void CharacterInputController::StopJumping() {
    if (!m_Jumping) return;
    SetAnimBool("Jumping", false);
    m_Jumping = false;
}

void CharacterInputController::Slide() {
    if (!m_IsRunning || m_Sliding) return;
    if (m_Jumping) StopJumping();
    float length = slideLength * (1.0f + TrackSpeedRatio());
    m_SlideStart = TrackDistance();
    TrackManager* track = trackManager.Get();
    // Slides set the same animator parameter as jumps, worked out from the slide's own length.
    SetAnimFloat("JumpSpeed", kJumpAnimSpeedRatio * ((track ? track->speed() : 0.0f) / length));
    SetAnimBool("Sliding", true);
    if (engine::AudioSource* audio = m_Audio.Get(); audio && slideSound)
        audio->PlayOneShot(slideSound);
    m_Sliding = true;
    if (CharacterCollider* collider = characterCollider.Get()) collider->Slide(true);
}

void CharacterInputController::StopSliding() {
    if (!m_Sliding) return;
    SetAnimBool("Sliding", false);
    m_Sliding = false;
    if (CharacterCollider* collider = characterCollider.Get()) collider->Slide(false);
}

// Only the target moves here; Update then carries the node across at laneChangeSpeed. The lane
// number changes at once, so a second call during the move counts from the new lane.
void CharacterInputController::ChangeLane(int direction) {
    if (!m_IsRunning) return;
    int target = m_CurrentLane + direction;
    if (target < 0 || target > 2) return;
    m_CurrentLane = target;
    TrackManager* track = trackManager.Get();
    float offset = track ? track->laneOffset : 1.0f;
    // With an offset of 1.5, lanes 0, 1 and 2 lie at x -1.5, 0 and 1.5.
    m_TargetPosition = glm::vec3(static_cast<float>(target - 1) * offset, 0.0f, 0.0f);
}

void CharacterInputController::UseInventory() {
    Consumable* carried = inventory.Get();
    if (!carried || !carried->CanBeUsed(*this)) return;
    // Emptied before use, because UseConsumable may release the instance, and TrackManager::End
    // gives whatever is still carried back to the player's record.
    inventory = {};
    UseConsumable(carried);
}

// A kind that is already active starts its time again; the new instance is given back.
void CharacterInputController::UseConsumable(Consumable* consumable) {
    if (!consumable) return;
    CharacterCollider* collider = characterCollider.Get();
    engine::AudioSource* audio = collider ? collider->audio() : nullptr;
    if (audio && powerUpUseSound) audio->PlayOneShot(powerUpUseSound);
    for (engine::Handle<Consumable>& active : m_ActiveConsumables) {
        Consumable* running = active.Get();
        // Compares the dynamic types, so two instances of the same class count as the same kind.
        if (running && typeid(*running) == typeid(*consumable)) {
            running->ResetTime();
            consumable->Release();
            return;
        }
    }
    consumable->gameObject().SetParent(&gameObject(), false);
    consumable->gameObject().SetActive(false);
    m_ActiveConsumables.emplace_back(consumable);
    // The routine is started on this controller, not on the power-up's object, which has just been
    // made inactive.
    StartRoutine(consumable->Started(*this));
}

void CharacterInputController::RemoveConsumable(Consumable* consumable) {
    std::erase(m_ActiveConsumables, engine::Handle<Consumable>(consumable));
}

void CharacterInputController::Update() {
    CharacterCollider* collider = characterCollider.Get();
    if (!collider) return;
    float y = m_TargetPosition.y;
    float distance = TrackDistance();
    // The length is worked out again with the current speed ratio, so a track that speeds up
    // during a slide lengthens it.
    if (m_Sliding &&
        (distance - m_SlideStart) / (slideLength * (1.0f + TrackSpeedRatio())) >= 1.0f) {
        StopSliding();
    }
    if (m_Jumping) y = JumpHeightNow(y);
    engine::Transform& node = collider->transform();
    glm::vec3 target(m_TargetPosition.x, y, m_TargetPosition.z);
    // Sideways and vertical movement share one step of laneChangeSpeed per second, so the node
    // follows the jump curve no faster than that.
    node.SetLocalPosition(
        MoveTowards(node.localPosition(), target, laneChangeSpeed * engine::GetTime().deltaTime()));
    PlaceShadow(collider->gameObject());
}

// Gives the height Update should aim for, and ends the jump when it is over. The y passed in is
// the ground height of the target, returned once the jump is done.
float CharacterInputController::JumpHeightNow(float y) {
    TrackManager* track = trackManager.Get();
    if (track && track->isMoving()) {
        float r = (TrackDistance() - m_JumpStart) / (jumpLength * (1.0f + TrackSpeedRatio()));
        if (r >= 1.0f) {
            StopJumping();
            return y;
        }
        // Half a sine wave over the jump: 0 at the start, the full jumpHeight at r = 0.5, and back
        // to 0 at r = 1.
        return std::sin(r * std::numbers::pi_v<float>) * jumpHeight;
    }
    engine::AudioServer* audio = engine::FindAudio();
    // With the listener paused the jump stays flagged, so it can carry on from its recorded start
    // when the track moves again.
    if (audio && audio->listener().paused()) return y;
    float step = kGroundingSpeed * engine::GetTime().deltaTime();
    // Steps towards 0 from either side, clamped so that it cannot cross.
    y = y > 0.0f ? std::max(0.0f, y - step) : std::min(0.0f, y + step);
    if (std::abs(y) < 1e-6f) StopJumping();
    return y;
}

void CharacterInputController::PlaceShadow(const engine::GameObject& node) {
    engine::GameObject* shadow = blobShadow.Get();
    if (!shadow) return;
    // The ray starts one unit above the node, so a surface level with the node still lies below
    // the origin.
    glm::vec3 origin = node.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
    engine::RaycastHit hit;
    if (m_ObstacleLayer != 0 && engine::Physics::Raycast(origin, {0, -1, 0}, &hit,
                                                         kShadowRaycastDistance, m_ObstacleLayer)) {
        shadow->transform().SetPosition(hit.point + glm::vec3(0.0f, kGroundShadowOffset, 0.0f));
    } else {
        // With nothing hit, the shadow stays just above world height 0 under the node, even while
        // the node is in the air.
        glm::vec3 p = node.transform().position();
        shadow->transform().SetPosition({p.x, kGroundShadowOffset, p.z});
    }
}

// Does nothing while there is no character: TrackManager loads it asynchronously and clears the
// handle at the end of a run.
void CharacterInputController::SetAnimBool(std::string_view name, bool value) {
    Character* model = character.Get();
    if (auto* animator = model ? model->GetComponent<engine::Animator>() : nullptr) {
        animator->SetBool(name, value);
    }
}

void CharacterInputController::SetAnimFloat(std::string_view name, float value) {
    Character* model = character.Get();
    if (auto* animator = model ? model->GetComponent<engine::Animator>() : nullptr) {
        animator->SetFloat(name, value);
    }
}

// Without a track the ratio is 0, which leaves jumps and slides at their base lengths.
float CharacterInputController::TrackSpeedRatio() const {
    TrackManager* track = trackManager.Get();
    return track ? track->speedRatio() : 0.0f;
}

float CharacterInputController::TrackDistance() const {
    TrackManager* track = trackManager.Get();
    return track ? track->worldDistance() : 0.0f;
}

}  // namespace game
