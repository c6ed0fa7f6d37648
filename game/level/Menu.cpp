#include "game/level/Menu.h"

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_server.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/combat/AIController.h"
#include "game/combat/ObjectPool2.h"
#include "game/content/Character.h"
#include "game/data/PlayerData.h"
#include "game/level/PlayerController.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "game/services/OrrinAds.h"
#include "game/shell/DontOnDestroy.h"
#include "game/shell/GameEvents.h"
#include "game/shell/StartUp.h"
#include "game/ui/ScreenParts.h"

namespace game {

GRIMBLE_COMPONENT(Menu)

namespace {

constexpr float kFirstTimeHintDelay = 10.0f;
constexpr float kEngineVolume = 0.4f;

bool Shown(const engine::Handle<engine::GameObject>& object) {
    engine::GameObject* o = object.Get();
    return o && o->activeSelf();
}

void SetMasterVolume(float volume) {
    if (engine::AudioServer* audio = engine::FindAudio()) audio->listener().SetVolume(volume);
}

}  // namespace

void Menu::Reflect(engine::ClassBuilder<Menu>& c) {
    c.Field("StartMenu", &Menu::StartMenu)
        .Field("GameName", &Menu::GameName)
        .Field("InGame", &Menu::InGame)
        .Field("LevelComplete", &Menu::LevelComplete)
        .Field("GameOver", &Menu::GameOver)
        .Field("xscore", &Menu::xscore)
        .Field("score", &Menu::score)
        .Field("PauseGameObject", &Menu::PauseGameObject)
        .Field("LevelScore_InGame", &Menu::LevelScore_InGame)
        .Field("LevelScore_LevelComplete", &Menu::LevelScore_LevelComplete)
        .Field("LevelNow", &Menu::LevelNow)
        .Field("LevelNext", &Menu::LevelNext)
        .Field("InGameLevelNow", &Menu::InGameLevelNow)
        .Field("InGameLevelNext", &Menu::InGameLevelNext)
        .Field("StartUpScript", &Menu::StartUpScript)
        .Field("SettingsPanel", &Menu::SettingsPanel)
        .Field("music", &Menu::music)
        .Field("vibration", &Menu::vibration)
        .Field("musicOn", &Menu::musicOn)
        .Field("musicOff", &Menu::musicOff)
        .Field("vibrationOn", &Menu::vibrationOn)
        .Field("vibrationOff", &Menu::vibrationOff)
        .Field("haveAudioForWin", &Menu::haveAudioForWin)
        .Field("haveAudioForLose", &Menu::haveAudioForLose)
        .Field("audioWin", &Menu::audioWin)
        .Field("audioLose", &Menu::audioLose)
        .Field("trackManager", &Menu::trackManager)
        .Field("AirplaneAudioSource", &Menu::AirplaneAudioSource)
        .Field("IdealAudio", &Menu::IdealAudio)
        .Field("DoubleRewardButton", &Menu::DoubleRewardButton)
        .Field("RealScore", &Menu::RealScore)
        .Field("CoinScore", &Menu::CoinScore)
        .Field("PremiumScore", &Menu::PremiumScore)
        .Field("LastLevelIDNumber", &Menu::LastLevelIDNumber)
        .Field("charpositionatloadout", &Menu::charpositionatloadout)
        .Field("StartMenuLevel", &Menu::StartMenuLevel)
        .Field("InGameStock", &Menu::InGameStock)
        .Field("RetryButton", &Menu::RetryButton)
        .Operation("OnClick_Play", &Menu::OnClick_Play)
        .Operation("OnClick_Setting", &Menu::OnClick_Setting)
        .Operation("OnClick_Music", &Menu::OnClick_Music)
        .Operation("OnClick_Vibration", &Menu::OnClick_Vibration)
        .Operation("CreateEnemies", &Menu::CreateEnemies)
        .Operation("RewardDoubled", &Menu::RewardDoubled)
        .Operation("OnClick_Next", &Menu::OnClick_Next)
        .Operation("OnClick_NextOfOver", &Menu::OnClick_NextOfOver)
        .ExecutionOrder(k_ExecutionOrder);
}

float Menu::SpeedForCharacter(int usedCharacter) {
    constexpr float kSpeeds[] = {4.5f, 4.7f, 4.9f, 5.1f, 5.3f, 5.5f};
    if (usedCharacter < 0 || usedCharacter >= static_cast<int>(std::size(kSpeeds))) return 5.6f;
    return kSpeeds[usedCharacter];
}

void Menu::Start() {
    GameEvents::OnGameRestart.AddListener(this, &Menu::OnClick_NextOfOver);
    GrimbleCollider = engine::FindWithTag("GrimbleCatCollider");
    engine::PreferenceStore& prefs = engine::GetPrefs();
    levelId = PlayableStoredLevel();
    nextLevel = LevelPlayedAfter(levelId);
    orrinads = GetComponent<OrrinAds>();
    SetMasterVolume(prefs.GetInt("Music") == 1 ? 1.0f : 0.0f);
}

void Menu::OnDestroy() {
    GameEvents::OnGameRestart.RemoveListener(this, &Menu::OnClick_NextOfOver);
}

void Menu::FixedUpdate() {
    engine::PreferenceStore& prefs = engine::GetPrefs();
    if (Shown(InGame)) RefreshInGame();
    if (prefs.GetInt("LevelComplete") == 1 && Shown(InGame)) CompleteLevel();
    if (prefs.GetInt("Dead") == 1 && Shown(InGame)) Die();
}

void Menu::RefreshInGame() {
    if (TrackManager* track = trackManager.Get()) track->StartMove(true);
    SetText(InGameLevelNow, std::to_string(levelId));
    SetText(InGameLevelNext, std::to_string(nextLevel));
    SetText(LevelScore_InGame, std::to_string(engine::GetPrefs().GetInt("Score")));
    SetText(InGameStock, std::to_string(engine::GetPrefs().GetInt("PlatformsNumber")));
}

int Menu::PlayableLevel(int level) const {
    if (level > LastLevelIDNumber) return LastLevelIDNumber - 10;
    return level < 1 ? 1 : level;
}

// The labels name the levels that will be played: after the last one comes the wrap, and the
// developer's testing mode plays the same level again.
int Menu::LevelPlayedAfter(int level) const {
    return Testing() ? level : PlayableLevel(level + 1);
}

// Completing the last level stores the level after it, which the next control wraps; a
// launch or a retry in between must not look for a scene that does not exist.
int Menu::PlayableStoredLevel() {
    engine::PreferenceStore& prefs = engine::GetPrefs();
    int stored = prefs.GetInt("levelId");
    int playable = PlayableLevel(stored);
    if (playable != stored) {
        engine::Log::Info("The stored level " + std::to_string(stored) + " is not a level; level " +
                          std::to_string(playable) + " is played");
        prefs.SetInt("levelId", playable);
    }
    return playable;
}

void Menu::HideStartMenu() {
    if (Shown(StartMenu)) Show(StartMenu, false);
}

void Menu::ShowStartLevel() {
    SetText(StartMenuLevel, "Level " + std::to_string(engine::GetPrefs().GetInt("levelId")));
}

// The stored level can change while the start menu shows (set-up, testing mode, a result), so
// its label follows the key rather than the moments that write it.
void Menu::Update() {
    if (Shown(StartMenu)) ShowStartLevel();
    ShowHint();
    engine::Rigidbody* car = Car_rigidbody.Get();
    engine::AudioSource* engineSound = AirplaneAudioSource.Get();
    if (!car || !engineSound || car->isMarkedForDestroy()) return;
    engineSound->volume = kEngineVolume;
    engineSound->pitch = std::abs(glm::length(car->velocity()) / 10.0f) * 0.8f;
}

void Menu::OnClick_Play() {
    engine::GetTime().SetTimeScale(1.0f);
    StartEnemySpawn = true;
    Show(PauseGameObject, true);
    if (TrackManager* track = trackManager.Get()) {
        if (CharacterInputController* runner = track->characterController.Get()) {
            runner->m_Coins = 0;
            runner->m_Premium = 0;
        }
    }
    Show(StartMenu, false);
    Show(InGame, true);
    if (engine::AudioSource* idle = IdealAudio.Get()) idle->Play();
    engine::PreferenceStore& prefs = engine::GetPrefs();
    prefs.SetInt("IsStart", 1);
    PlayerData* player = PlayerData::instance();
    prefs.SetFloat("Speed", SpeedForCharacter(player ? player->usedCharacter : 0));
    prefs.SetInt("xScore", 0);
    prefs.SetInt("LevelComplete", 0);
    prefs.SetInt("SpawnOn", 1);
    settingsOpened = false;
    Show(SettingsPanel, false);
    engine::GameObject* vehicle = engine::FindWithTag("Player1");
    Car_rigidbody = vehicle ? vehicle->GetComponent<engine::Rigidbody>() : nullptr;
    // A second chance plays on in the same level, whose hint keeps the moment it was due.
    engine::GameObject* hint = levelId == 1 ? engine::FindWithTag("FTUE") : nullptr;
    if (hint && hint != FTUE.Get()) {
        FTUE = hint;
        hintDue = false;
        StartRoutine(ShowFirstTimeHint(FTUE));
    }
}

engine::Routine Menu::ShowFirstTimeHint(engine::Handle<engine::GameObject> hint) {
    co_await engine::WaitSeconds{kFirstTimeHintDelay};
    if (!hint.Get() || hint.Get() != FTUE.Get()) co_return;  // that level went meanwhile
    hintDue = true;
    ShowHint();
}

// The hint stands over play only: a death's screens (the level's "You fell!", the second
// chance and its countdown, the game over) hide it, and play going on after a second chance
// shows it again.
void Menu::ShowHint() {
    engine::GameObject* hint = FTUE.Get();
    if (!hint || hint->childCount() == 0) return;
    bool show = hintDue && Shown(InGame);
    if (hint->GetChild(0)->activeSelf() == show && (!show || hint->activeSelf())) return;
    for (int i = 0; i < 3 && i < hint->childCount(); ++i) hint->GetChild(i)->SetActive(show);
    if (show) hint->SetActive(true);
}

void Menu::OnClick_Setting() {
    settingsOpened = !settingsOpened;
    Show(SettingsPanel, settingsOpened);
    if (!settingsOpened) return;
    ShowSwitch(music, "Music", musicOn, musicOff);
    ShowSwitch(vibration, "Vibration", vibrationOn, vibrationOff);
}

void Menu::ShowSwitch(engine::Handle<engine::ui::Image>& icon, const char* key,
                      const engine::AssetRef<engine::ui::Sprite>& on,
                      const engine::AssetRef<engine::ui::Sprite>& off) {
    if (engine::ui::Image* image = icon.Get())
        image->SetSprite(engine::GetPrefs().GetInt(key) == 1 ? on : off);
}

void Menu::OnClick_Music() {
    bool wasOn = engine::GetPrefs().GetInt("Music") == 1;
    SetMasterVolume(wasOn ? 0.0f : 1.0f);
    engine::GetPrefs().SetInt("Music", wasOn ? 0 : 1);
    ShowSwitch(music, "Music", musicOn, musicOff);
}

void Menu::OnClick_Vibration() {
    bool wasOn = engine::GetPrefs().GetInt("Vibration") == 1;
    engine::GetPrefs().SetInt("Vibration", wasOn ? 0 : 1);
    ShowSwitch(vibration, "Vibration", vibrationOn, vibrationOff);
}

void Menu::CreateEnemies() {
    StartEnemySpawn = true;
}

bool Menu::Testing() const {
    StartUp* startUp = StartUpScript.Get();
    return startUp && startUp->TestingMode;
}

// The enemies of every pool dance and stop chasing: on a death all of them, waiting or out; on
// a completion only those out.
void Menu::EnemiesCelebrate(bool activeOnly) {
    for (const engine::Handle<ObjectPool2>& handle : ObjectPool2::SharedInstance5) {
        ObjectPool2* pool = handle.Get();
        if (!pool) continue;
        for (const engine::Handle<engine::GameObject>& copy : pool->pooledObjects) {
            engine::GameObject* enemy = copy.Get();
            if (!enemy || (activeOnly && !enemy->activeSelf())) continue;
            if (auto* animator = enemy->GetComponent<engine::Animator>())
                animator->SetTrigger("IsDancing");
            if (auto* ai = enemy->GetComponent<AIController>()) ai->SetEnabled(false);
            if (auto* agent = enemy->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
        }
    }
}

void Menu::CompleteLevel() {
    EnemiesCelebrate(true);
    engine::GameObject* hint = FTUE.Get();
    if (levelId == 1 && hint && hint->childCount() > 0 && hint->GetChild(0)->activeSelf()) {
        for (int i = 0; i < 3 && i < hint->childCount(); ++i) hint->GetChild(i)->SetActive(false);
    }
    hintDue = false;
    Show(PauseGameObject, false);
    TrackManager* track = trackManager.Get();
    if (track) track->StopMove();
    Show(InGame, false);
    Show(LevelComplete, true);
    engine::PreferenceStore& prefs = engine::GetPrefs();
    xScore = prefs.GetInt("xScore");
    if (track) {
        // A long run multiplies its score at every finish; it stops at the largest score.
        int32_t total = 0;
        AddSaturating(total, int64_t{xScore} * track->score());
        SetText(RealScore, "Total score: " + std::to_string(total));
        track->SetScore(total);
    }
    ShowTotals();
    Show(DoubleRewardButton, true);
    levelId = prefs.GetInt("levelId");
    if (!Testing()) levelId += 1;
    prefs.SetInt("levelId", levelId);
    nextLevel = LevelPlayedAfter(PlayableLevel(levelId));
    if (xScore >= 1 && xScore <= 10) {
        Score = prefs.GetInt("Score") + 50 * xScore;
        prefs.SetInt("Score", Score);
    }
    ShowCompletion();
}

void Menu::ShowCompletion() {
    engine::PreferenceStore& prefs = engine::GetPrefs();
    SetText(xscore, "x" + std::to_string(xScore));
    SetText(score, "Total score: " + std::to_string(Score));
    gamesPlayed = prefs.GetInt("gamesPlayed") + 1;
    prefs.SetInt("gamesPlayed", gamesPlayed);
    // levelId stays past the last level until the next control wraps it (it knows from that
    // which scene to unload); the player is shown the level that will be played.
    SetText(LevelNow, std::to_string(PlayableLevel(levelId)));
    SetText(LevelNext, std::to_string(nextLevel));
    SetText(LevelScore_LevelComplete, std::to_string(prefs.GetInt("Score")));
    engine::GameObject* particle = engine::FindObject("Particle");
    if (particle && particle->childCount() > 0) {
        if (auto* effect = particle->GetChild(0)->GetComponent<engine::ParticleSystem>())
            effect->Play();
    }
    if (engine::AudioSource* win = audioWin.Get(); haveAudioForWin && win) win->Play();
}

void Menu::ShowTotals() {
    PlayerData* player = PlayerData::instance();
    if (!player) return;
    SetText(CoinScore, "Total Coins: " + std::to_string(player->coins));
    SetText(PremiumScore, "Total Premium: " + std::to_string(player->premium));
}

// The interstitial is due at the results counted before this death of 7, 10, 13 and so on.
void Menu::Die() {
    EnemiesCelebrate(false);
    if (engine::AudioSource* idle = IdealAudio.Get()) idle->Stop();
    if (OrrinAds* ads = orrinads.Get(); ads && gamesPlayed > 5 && gamesPlayed % 3 == 1) {
        ads->ShowIntertitialAds();
    }
    // The in-play refresh of this step set the run moving again: a dead run stands still, or
    // its score and distance would go on climbing behind the death screens.
    if (TrackManager* track = trackManager.Get()) track->StopMove();
    Show(InGame, false);
    Show(GameOver, true);
    Show(RetryButton, !RunLeads());
    engine::PreferenceStore& prefs = engine::GetPrefs();
    gamesPlayed = prefs.GetInt("gamesPlayed") + 1;
    prefs.SetInt("gamesPlayed", gamesPlayed);
    prefs.SetInt("Dead", 0);
    prefs.SetInt("Deads", 0);
    if (engine::AudioSource* lose = audioLose.Get(); haveAudioForLose && lose) lose->Play();
}

// A run that is being played has its own way on after a death (the second chance, the game
// over and its "Run again"); the death screen's retry would reload the level under it.
bool Menu::RunLeads() const {
    TrackManager* track = trackManager.Get();
    return track && track->isLoaded() && track->characterController.Get() &&
           track->characterController->character.Get();
}

void Menu::HideDeathScreen() {
    Show(GameOver, false);
}

void Menu::SecondChance() {
    engine::PreferenceStore& prefs = engine::GetPrefs();
    Show(GameOver, false);
    prefs.SetInt("Dead", 0);
    prefs.SetInt("Deads", 0);
    prefs.SetInt("IsStart", 0);
    engine::GetTime().SetTimeScale(1.0f);
    engine::GameObject* vehicle = engine::FindWithTag("Player1");
    if (auto* mover = vehicle ? vehicle->GetComponent<PlayerController>() : nullptr)
        mover->PutBack();
}

void Menu::RewardDoubled() {
    PlayerData* player = PlayerData::instance();
    TrackManager* track = trackManager.Get();
    CharacterInputController* runner = track ? track->characterController.Get() : nullptr;
    if (!player || !runner) return;
    AddSaturating(player->premium, runner->m_Premium);
    AddSaturating(player->coins, runner->m_Coins);
    runner->m_Premium *= 2;
    runner->m_Coins *= 2;
    ShowTotals();
    player->Save();
}

void Menu::ReturnRunner() {
    engine::GameObject* runner = GrimbleCollider.Get();
    engine::Scene* main = engine::GetScenes().GetSceneByName("Main");
    if (!runner) return;
    runner->SetParent(nullptr);
    if (main) engine::GetScenes().MoveGameObjectToScene(*runner, *main);
    runner->transform().SetLocalScale(glm::vec3(1.0f));
    runner->transform().SetRotation(glm::quat(1, 0, 0, 0));
}

// The old level goes at once (its objects stop) and the next one is built at once, in the
// frame of the control that asked for it: a load at the frame's end would leave that frame
// drawn without any level camera, a black picture between the two.
void Menu::SwapLevel(int unload) {
    engine::SceneManager& scenes = engine::GetScenes();
    if (DontOnDestroy::IsLevelScene(unload)) scenes.UnloadSceneAsync(unload);
    if (DontOnDestroy::IsLevelScene(levelId))
        scenes.LoadNow("level" + std::to_string(levelId), engine::LoadSceneMode::Additive);
    StartRoutine(Settle());
}

void Menu::OnClick_Next() {
    engine::GetTime().SetTimeScale(1.0f);
    bool wrapped = levelId > LastLevelIDNumber;
    if (wrapped) {
        levelId = LastLevelIDNumber - 10;
        engine::GetPrefs().SetInt("levelId", levelId);
    }
    nextLevel = LevelPlayedAfter(levelId);
    ReturnRunner();
    Show(LevelComplete, false);
    Show(StartMenu, true);
    Show(GameName, false);
    int played = wrapped ? LastLevelIDNumber : (Testing() ? levelId : levelId - 1);
    SwapLevel(played);
}

void Menu::OnClick_NextOfOver() {
    bool completed = Shown(LevelComplete);
    engine::GetPrefs().SetInt("IsStart", 0);
    ReturnRunner();
    Show(InGame, false);  // a run quit from its pause menu ends here while still in play
    Show(GameOver, false);
    Show(LevelComplete, false);
    Show(StartMenu, true);
    Show(GameName, false);
    int played = completed && !Testing() ? levelId - 1 : levelId;
    if (completed) levelId = PlayableStoredLevel();
    nextLevel = LevelPlayedAfter(levelId);
    engine::GetPrefs().SetInt("Dead", 0);
    SwapLevel(played);
}

engine::Routine Menu::Settle() {
    engine::GetTime().SetTimeScale(1.0f);
    co_await engine::WaitSeconds{1.0f};
    engine::GameObject* marker = charpositionatloadout.Get();
    engine::Camera* camera = engine::Camera::main();
    if (!marker || !camera) co_return;
    engine::Transform& t = marker->transform();
    t.SetPosition(camera->transform().position());
    t.SetPosition(t.position() + t.rotation() * glm::vec3(-3.0f, -3.0f, -4.0f));
}

}  // namespace game
