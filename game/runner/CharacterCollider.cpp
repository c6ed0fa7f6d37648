/*
 * Turns the runner's trigger contacts into pickups, damage and level events. OnTriggerEnter first
 * handles tags, then uses the object's layer to choose between a coin, an obstacle and a
 * consumable. Hearts and run tallies belong to the controller, so most paths need that handle and
 * do nothing to it when it is empty. TakeHit is the common path for damage, used by HitObstacle
 * here and by PlayerController::CountHits for the vehicle's hits; a survived hit starts a spell of
 * invincibility, and the last one records the death data.
 */
#include "game/runner/CharacterCollider.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader_globals.h"
#include "game/combat/EnemySpawner.h"
#include "game/combat/RemainingSpawnEnemy.h"
#include "game/content/Character.h"
#include "game/content/Coin.h"
#include "game/content/Consumable.h"
#include "game/data/PlayerData.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameManager.h"
#include "game/states/GameState.h"
#include "game/util/ReducedMotion.h"

namespace game {

GRIMBLE_COMPONENT(CharacterCollider)

namespace {

constexpr float kBlinkStep = 0.1f;

void SetTriggerOn(engine::GameObject& object, const char* trigger) {
    if (auto* animator = object.GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

}  // namespace

void CharacterCollider::Reflect(engine::ClassBuilder<CharacterCollider>& c) {
    c.Field("controller", &CharacterCollider::controller)
        .Field("koParticle", &CharacterCollider::koParticle)
        .Field("coinSound", &CharacterCollider::coinSound)
        .Field("coinBurst", &CharacterCollider::coinBurst)
        .Field("premiumSound", &CharacterCollider::premiumSound)
        .Field("gamestate", &CharacterCollider::gamestate);
}

void CharacterCollider::Start() {
    m_Collider = GetComponent<engine::BoxCollider>();
    m_Audio = GetComponent<engine::AudioSource>();
    GameEvents::OnGameOver.AddListener(this, &CharacterCollider::CharacterDead);
}

void CharacterCollider::Init() {
    if (engine::GameObject* ko = koParticle.Get()) ko->SetActive(false);
    // Clearing the flag also ends a running InvincibleTimer, whose loop tests it after each frame.
    m_Invincible = false;
}

void CharacterCollider::CharacterDead() {
    CharacterInputController* owner = controller.Get();
    if (!owner) return;
    // With no hearts left, PlayerController::CountHits no longer treats the runner as being in a
    // run.
    owner->SetCurrentLife(0);
    owner->StopMoving();
}

void CharacterCollider::Slide(bool sliding) {
    engine::BoxCollider* box = m_Collider.Get();
    if (!box) return;
    glm::vec3 center = box->center();
    if (sliding) {
        // The centre moves by half the reduced height both ways, so the order differs between the
        // branches: shrink then lower, raise then grow. If the vertical scale were a half, a box 2
        // high would become 1 high and drop 0.5, then rise 0.5 before regaining its height. Calls
        // must alternate, as each one works on the current size.
        box->SetSize(box->size() * k_SlidingColliderScale);
        box->SetCenter(center - glm::vec3(0.0f, box->size().y * 0.5f, 0.0f));
    } else {
        box->SetCenter(center + glm::vec3(0.0f, box->size().y * 0.5f, 0.0f));
        box->SetSize(box->size() * k_NotSlidingColliderScale);
    }
}

void CharacterCollider::SetInvincible(float timer) {
    StartRoutine(InvincibleTimer(timer));
}

engine::Routine CharacterCollider::InvincibleTimer(float timer) {
    m_Invincible = true;
    float elapsed = 0.0f;
    float blink = 1.0f;
    float sinceToggle = 0.0f;
    while (elapsed < timer && m_Invincible) {
        // Reduced motion: invincible without flashing.
        engine::Shader::SetGlobalFloat(engine::kBlinkingValue, ReducedMotion() ? 0.0f : blink);
        co_await engine::NextFrame{};
        float dt = engine::GetTime().deltaTime();
        elapsed += dt;
        sinceToggle += dt;
        // The remainder is dropped at each toggle: with frames of 0.04 s the sum passes 0.1 at
        // 0.12, so each phase lasts three frames.
        if (sinceToggle > kBlinkStep) {
            sinceToggle = 0.0f;
            blink = 1.0f - blink;
        }
    }
    // The value is global to the shaders and the loop can end on 1, so it has to be put back to 0.
    engine::Shader::SetGlobalFloat(engine::kBlinkingValue, 0.0f);
    m_Invincible = false;
}

void CharacterCollider::Update() {
    float step = k_MagnetSpeed * engine::GetTime().deltaTime();
    glm::vec3 here = transform().position();
    for (engine::Handle<engine::GameObject>& handle : magnetCoins) {
        engine::GameObject* coin = handle.Get();
        if (!coin) continue;
        glm::vec3 delta = here - coin->transform().position();
        float length = glm::length(delta);
        // Landing exactly when the coin is within one step prevents overshoot and avoids dividing
        // by a zero length. With a step of 0.5, a coin 2 away moves to 1.5, and one 0.3 away
        // arrives.
        glm::vec3 moved =
            length <= step ? here : coin->transform().position() + delta / length * step;
        coin->transform().SetPosition(moved);
    }
}

void CharacterCollider::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    // Tags are independent of layers, so one object can set off a tagged event and still be
    // handled by its layer below.
    TaggedTriggers(object);
    switch (object.layer()) {
        case k_CoinsLayer:
            PickUpCoin(object);
            break;
        case k_ObstacleLayer:
            HitObstacle(other);
            break;
        case k_PowerupLayer:
            if (auto* consumable = object.GetComponent<Consumable>()) {
                if (CharacterInputController* owner = controller.Get())
                    owner->UseConsumable(consumable);
            }
            break;
        default:
            break;
    }
}

// The level's own triggers: the tutorial's stop freezes the run without the pause menu, once;
// a doorway blasts open; the enemy spawners let their enemies out.
void CharacterCollider::TaggedTriggers(engine::GameObject& other) {
    if (other.CompareTag("FTUEStopTime")) {
        if (GameState* state = RunState()) state->Pause(false);
        // The trigger is spent even if no run state was found to pause.
        other.SetActive(false);
    }
    if (other.CompareTag("DoorAnimation")) SetTriggerOn(other, "Blast");
    if (other.CompareTag("RemainingTrigger")) {
        if (auto* group = other.GetComponent<RemainingSpawnEnemy>()) group->SpawnRemaining();
    }
    if (other.CompareTag("Door1Trigger")) {
        if (auto* door = other.GetComponent<EnemySpawner>()) door->SpawnEnemy();
    }
}

// The run state set in the scene, else the state on top of the stack when it is a run.
GameState* CharacterCollider::RunState() const {
    if (GameState* state = gamestate.Get()) return state;
    GameManager* manager = GameManager::instance();
    // When the top state is of another kind, or null, the cast gives null and the caller skips the
    // pause.
    return manager ? dynamic_cast<GameState*>(manager->topState()) : nullptr;
}

void CharacterCollider::PickUpCoin(engine::GameObject& coin) {
    // The coin leaves the magnet's list first, or Update could go on moving it after it has been
    // collected.
    std::erase_if(magnetCoins, [&](const auto& h) { return h.Get() == &coin; });
    TrackManager* track = TrackManager::instance();
    // A MultiplyCoinTwice of 0 gives 1 per coin, and 1 gives 2.
    int amount = 1 + (track ? track->MultiplyCoinTwice : 0);
    PlayerData* player = PlayerData::instance();
    CharacterInputController* owner = controller.Get();
    const Coin* marker = coin.GetComponent<Coin>();
    if (marker && marker->isPremium) {
        coin.SetActive(false);
        // Premium coins are handed back to the loader, so the object must not be used after this;
        // ordinary coins are only hidden.
        engine::GetLoader().ReleaseInstance(&coin);
        if (player) AddSaturating(player->premium, amount);
        if (owner) owner->m_Premium += amount;
        PlayOnce(premiumSound);
    } else {
        coin.SetActive(false);
        if (player) AddSaturating(player->coins, amount);
        if (owner) owner->m_Coins += amount;
        PlayOnce(coinSound);
    }
}

void CharacterCollider::HitObstacle(engine::Collider& obstacle) {
    CharacterInputController* owner = controller.Get();
    // An ignored hit leaves the obstacle's collider enabled and the runner moving.
    if (!owner || m_Invincible || owner->IsCheatInvincible()) return;
    owner->StopMoving();
    // With its collider off, the same obstacle cannot take another heart once the invincibility
    // has run out.
    obstacle.SetEnabled(false);
    TakeHit();
}

// Returns true if a heart is left. Invincibility is not tested here but in HitObstacle, so each
// hit PlayerController counts costs a heart: with 3 hearts and 2 new hits, the second call leaves
// 1 and returns true.
bool CharacterCollider::TakeHit() {
    CharacterInputController* owner = controller.Get();
    if (!owner) return false;
    owner->SetCurrentLife(owner->currentLife() - 1);
    Character* character = owner->character.Get();
    if (character) SetTriggerOn(character->gameObject(), "Hit");
    if (owner->currentLife() > 0) {
        SetInvincible(k_DefaultInvinsibleTime);
        return true;
    }
    TrackManager* track = owner->trackManager.Get();
    // The figures are copied at the moment of death; without a character or track, the name is
    // empty and the score and distance are zero.
    m_DeathData.character = character ? character->characterName : std::string();
    m_DeathData.coins = owner->coins();
    m_DeathData.premium = owner->premium();
    m_DeathData.score = track ? track->score() : 0;
    m_DeathData.worldDistance = track ? track->worldDistance() : 0.0f;
    return false;
}

void CharacterCollider::PlayOnce(const engine::AssetRef<engine::AudioClip>& clip) {
    engine::AudioSource* source = m_Audio.Get();
    if (source && clip) source->PlayOneShot(clip);
}

}  // namespace game
