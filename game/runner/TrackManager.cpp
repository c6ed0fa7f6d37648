#include "game/runner/TrackManager.h"
#include "engine/platform/analytics.h"

#include <cmath>
#include <limits>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/audio/MusicPlayer.h"
#include "game/content/Character.h"
#include "game/content/Consumable.h"
#include "game/data/PlayerData.h"
#include "game/level/Menu.h"
#include "game/runner/CharacterCollider.h"
#include "game/runner/CharacterInputController.h"

namespace game {

GRIMBLE_COMPONENT(TrackManager)

TrackManager* TrackManager::s_Instance = nullptr;

namespace {

// The clock's tick count (100 ns since the year 1), low 32 bits: a new seed every run. The
// engine's clock, so that a recorded session replays with the seeds it was played with.
int ClockSeed() {
    return static_cast<int>(static_cast<uint32_t>(engine::GetTime().Now().ticks));
}

}  // namespace

void TrackManager::Reflect(engine::ClassBuilder<TrackManager>& c) {
    c.Field("characterController", &TrackManager::characterController)
        .Field("minSpeed", &TrackManager::minSpeed)
        .Field("maxSpeed", &TrackManager::maxSpeed)
        .Field("speedStep", &TrackManager::speedStep)
        .Field("laneOffset", &TrackManager::laneOffset)
        .Field("invincible", &TrackManager::invincible)
        .Field("parallaxRoot", &TrackManager::parallaxRoot)
        .Field("menu", &TrackManager::menu)
        .Routine("Begin", &TrackManager::Begin)
        .Operation("StopMove", &TrackManager::StopMove)
        .Operation("End", &TrackManager::End);
}

void TrackManager::Awake() {
    m_ScoreAccum = 0.0f;
    s_Instance = this;
}

void TrackManager::OnDestroy() {
    if (s_Instance == this) s_Instance = nullptr;
}

engine::Routine TrackManager::Begin() {
    CharacterInputController* controller = characterController.Get();
    PlayerData* player = PlayerData::instance();
    if (!controller || !player) {
        engine::Log::Error("The run driver needs its character controller and the player record");
        co_return;
    }
    if (!m_Rerun) {
        int seed = m_TrackSeed != -1 ? m_TrackSeed : ClockSeed();
        engine::GetRandom().Seed(static_cast<uint32_t>(seed));
        // A new run counts from nothing from its first frame, while its character still loads.
        m_TotalWorldDistance = 0.0f;
        m_Score = 0;
        m_ScoreAccum = 0.0f;
        // No power-up doubles it yet and the run sets off at its least speed: the multiplier
        // the countdown shows is the one the first metres count with.
        m_Multiplier = 1;
        controller->SetCoins(0);
        controller->SetPremium(0);
        controller->gameObject().SetActive(true);
        int used = player->usedCharacter;
        std::string name = used >= 0 && used < static_cast<int>(player->characters.size())
                               ? player->characters[static_cast<size_t>(used)]
                               : std::string();
        engine::InstantiateOp load =
            engine::GetLoader().InstantiateAsync(name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        co_await engine::AsyncOp(load);
        engine::GameObject* made = load->result();
        Character* character = made ? made->GetComponent<Character>() : nullptr;
        if (!character) {
            engine::Log::Warning(fmt::format("Unable to load character {}.", name));
            if (made) engine::GetLoader().ReleaseInstance(made);
            co_return;
        }
        character->SetupAccesory(player->usedAccessory);
        controller->character = character;
        controller->trackManager = this;
        controller->Init();
        controller->CheatInvincible(invincible);
        gameObject().SetActive(true);
        controller->gameObject().SetActive(true);
        int accessory = player->usedAccessory;
        std::string accessoryName = "none";
        if (accessory >= 0 && accessory < static_cast<int>(character->accessories.size())) {
            if (auto* a = character->accessories[static_cast<size_t>(accessory)].Get()) {
                accessoryName = a->accessoryName;
            }
        }
        engine::GetAnalytics().GameStart(
            {{"character", character->characterName}, {"accessory", accessoryName}});
    }
    controller->Begin();
    StartRoutine(WaitToStart());
    m_IsLoaded = true;
}

engine::Routine TrackManager::WaitToStart() {
    CharacterInputController* controller = characterController.Get();
    if (Character* character = controller ? controller->character.Get() : nullptr) {
        if (auto* animator = character->GetComponent<engine::Animator>()) animator->Play("Start");
    }
    m_TimeToStart = 5.0f;
    while (m_TimeToStart >= 0.0f) {
        co_await engine::NextFrame{};
        m_TimeToStart -= engine::GetTime().deltaTime() * 1.5f;
    }
    m_TimeToStart = -1.0f;
    controller = characterController.Get();
    if (m_Rerun && controller) {
        if (CharacterCollider* collider = controller->characterCollider.Get())
            collider->SetInvincible(2.0f);
    }
    if (Menu* m = menu.Get()) {
        // The level's play clears the pick-up counters, which a run already cleared when it
        // began: what the runner took since then (a coin where the vehicle waits, the run
        // before a second chance) stays the run's, as it is the record's.
        int coins = controller ? controller->coins() : 0;
        int premium = controller ? controller->premium() : 0;
        m->OnClick_Play();
        if (controller) {
            controller->SetCoins(coins);
            controller->SetPremium(premium);
        }
    }
    if (controller) controller->StartRunning();
    StartMove(true);
}

void TrackManager::StartMove(bool isRestart) {
    if (CharacterInputController* controller = characterController.Get()) controller->StartMoving();
    m_IsMoving = true;
    if (isRestart) m_Speed = minSpeed;
}

void TrackManager::StopMove() {
    m_IsMoving = false;
}

// A run quit while the level still told the track to move would otherwise be moving when the
// next one counts down, and add distance and score before its start.
void TrackManager::End() {
    StopMove();
    CharacterInputController* controller = characterController.Get();
    if (controller) controller->End();
    gameObject().SetActive(false);
    if (!controller) return;
    if (Character* character = controller->character.Get()) {
        engine::GetLoader().ReleaseInstance(&character->gameObject());
    }
    controller->character = {};
    if (engine::GameObject* root = parallaxRoot.Get()) {
        for (int i = 0; i < root->childCount(); ++i) engine::Destroy(root->GetChild(i));
    }
    if (Consumable* unused = controller->inventory.Get()) {
        if (PlayerData* player = PlayerData::instance()) player->Add(unused->GetConsumableType());
        controller->inventory = {};
    }
}

void TrackManager::AddScore(int amount) {
    m_Score += amount * m_Multiplier;
}

void TrackManager::AddModifier(MultiplierModifier modifier) {
    modifyMultiply.push_back(modifier);
}

void TrackManager::RemoveModifier(MultiplierModifier modifier) {
    for (auto it = modifyMultiply.rbegin(); it != modifyMultiply.rend(); ++it) {
        if (*it == modifier) {
            modifyMultiply.erase(std::next(it).base());
            return;
        }
    }
}

void TrackManager::Update() {
    if (m_IsMoving) Advance(engine::GetTime().deltaTime());
}

void TrackManager::Advance(float delta) {
    float distance = m_Speed * delta;
    m_ScoreAccum += distance;
    m_TotalWorldDistance += distance;
    int whole = static_cast<int>(std::floor(m_ScoreAccum));
    if (whole != 0) {
        AddSaturating(m_Score, int64_t{whole} * m_Multiplier);
        m_ScoreAccum -= static_cast<float>(whole);
    }
    m_Multiplier = 1 + static_cast<int>(std::floor(speedRatio() * static_cast<float>(speedStep)));
    MultiplyCoinTwice = modifyMultiply.empty() ? 0 : 2;
    for (MultiplierModifier modifier : modifyMultiply) m_Multiplier = modifier(m_Multiplier);
    RaiseRank();
    if (MusicPlayer* music = MusicPlayer::instance()) music->UpdateVolumes(speedRatio());
}

void TrackManager::RaiseRank() {
    PlayerData* player = PlayerData::instance();
    // A rank read from a file may stand at the largest int32: it stays there rather than wrap.
    if (!player || player->rank == std::numeric_limits<int32_t>::max() ||
        m_TotalWorldDistance <= static_cast<float>((int64_t{player->rank} + 1) * 300)) {
        return;
    }
    player->rank += 1;
    player->Save();
    engine::GetAnalytics().LevelUp(player->rank);
}

}  // namespace game
