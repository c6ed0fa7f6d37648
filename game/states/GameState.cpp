/*
 * Plays a run from its countdown to the death and decides what follows. Enter gathers the hearts
 * and calls StartGame, which starts the track's Begin routine; once the track is loaded, Tick
 * drives power-ups and display. When the lives run out, PlayDeath starts WaitForGameOver, which
 * sets m_Finished and later opens the popup or, on a rerun, switches to the game-over state. A
 * bought life goes through SecondWind back into StartGame without a new Enter. Lives, coins and
 * score belong to the runner and the track, and are read afresh for the display.
 */
#include "game/states/GameState.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/shader_globals.h"
#include "game/audio/MusicPlayer.h"
#include "game/content/Character.h"
#include "game/content/Consumable.h"
#include "game/content/CoroutineHandler.h"
#include "game/content/PowerupIcon.h"
#include "game/data/PlayerData.h"
#include "game/level/Menu.h"
#include "game/runner/CharacterCollider.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameManager.h"
#include "game/ui/ScreenParts.h"

namespace game {

GRIMBLE_COMPONENT(GameState)

namespace {

// The price of a second chance in premium. The popup enables its button by this value and
// PremiumForLife takes it off, so the two must agree.
constexpr int kPremiumForLife = 3;
// Seconds between the death and the popup or the game-over screen.
constexpr float kGameOverWait = 2.0f;

void SetAudioPaused(bool paused) {
    if (engine::AudioServer* audio = engine::FindAudio()) audio->listener().SetPaused(paused);
}

// Serves as the mark of a paused run too: Pause does nothing while this is true.
bool AudioPaused() {
    engine::AudioServer* audio = engine::FindAudio();
    return audio && audio->listener().paused();
}

}  // namespace

void GameState::Reflect(engine::ClassBuilder<GameState>& c) {
    c.Field("canvas", &GameState::canvas)
        .Field("trackManager", &GameState::trackManager)
        .Field("gameTheme", &GameState::gameTheme)
        .Field("coinText", &GameState::coinText)
        .Field("premiumText", &GameState::premiumText)
        .Field("scoreText", &GameState::scoreText)
        .Field("distanceText", &GameState::distanceText)
        .Field("multiplierText", &GameState::multiplierText)
        .Field("countdownText", &GameState::countdownText)
        .Field("countdownShadow", &GameState::countdownShadow)
        .Field("premiumCurrencyOwned", &GameState::premiumCurrencyOwned)
        .Field("powerupZone", &GameState::powerupZone)
        .Field("lifeRectTransform", &GameState::lifeRectTransform)
        .Field("pauseMenu", &GameState::pauseMenu)
        .Field("wholeUI", &GameState::wholeUI)
        .Field("pauseButton", &GameState::pauseButton)
        .Field("inventoryIcon", &GameState::inventoryIcon)
        .Field("gameOverPopup", &GameState::gameOverPopup)
        .Field("premiumForLifeButton", &GameState::premiumForLifeButton)
        .Field("countdownSound", &GameState::countdownSound)
        .Field("secondChanceSound", &GameState::secondChanceSound)
        .Field("adsForLifeButton", &GameState::adsForLifeButton)
        .Field("PowerupIconTemplate", &GameState::PowerupIconTemplate)
        .Operation("Pause", &GameState::Pause)
        .Operation("Resume", &GameState::Resume)
        .Operation("QuitToLoadout", &GameState::QuitToLoadout)
        .Operation("GameOver", &GameState::GameOver)
        .Operation("PremiumForLife", &GameState::PremiumForLife)
        .Operation("ShowRewardedAd", &GameState::ShowRewardedAd)
        .Operation("UseCarriedPowerup", &GameState::UseCarriedPowerup);
}

// Null without a track manager as well as without a character controller, so callers test one
// pointer for both.
CharacterInputController* GameState::controller() const {
    TrackManager* track = trackManager.Get();
    return track ? track->characterController.Get() : nullptr;
}

// The run's screens come as a template, which cannot name the main scene's track manager.
void GameState::Start() {
    if (!trackManager) trackManager = TrackManager::instance();
}

void GameState::Enter(AState*) {
    // Repeats the lookup in Start, so that entering the state does not depend on Start having run.
    if (!trackManager) trackManager = TrackManager::instance();
    engine::GameObject* lives = lifeRectTransform.Get();
    for (int i = 0; i < k_MaxLives; ++i) {
        // A row with fewer children than k_MaxLives, or no row, gives null handles, which
        // RefreshDisplay skips.
        engine::GameObject* heart = lives && i < lives->childCount() ? lives->GetChild(i) : nullptr;
        m_LifeHearts[static_cast<size_t>(i)] =
            heart ? heart->GetComponent<engine::ui::Image>() : nullptr;
    }
    MusicPlayer* music = MusicPlayer::instance();
    // Compared by key, so that music already playing the run's theme is not restarted.
    if (music && gameTheme && music->GetStem(0).key() != gameTheme.key()) {
        music->SetStem(0, gameTheme);
        CoroutineHandler::StartStaticCoroutine(music->RestartAllStems());
    }
    // Reset here and not in StartGame: a second chance restarts the run through StartGame alone,
    // and the choice already made must stay made.
    m_GameoverSelectionDone = false;
    StartGame();
}

void GameState::Exit(AState*) {
    Show(canvas, false);
    ClearPowerup();
}

void GameState::StartGame() {
    Show(canvas, true);
    Show(pauseMenu, false);
    Show(wholeUI, true);
    Show(pauseButton, true);
    Show(gameOverPopup, false);
    TrackManager* track = trackManager.Get();
    CharacterInputController* runner = controller();
    // A rerun keeps the single life SecondWind has just given; a new run starts with full hearts.
    if (track && runner && !track->isRerun()) runner->SetCurrentLife(runner->maxLife);
    // The run starts the level itself: the level's start menu, shown again when "Run again"
    // reloaded the level, never stands over it, not even while the character loads.
    if (Menu* levelMenu = track ? track->menu.Get() : nullptr) levelMenu->HideStartMenu();
    // Tick and WaitForGameOver use the modifier without a check and rely on this line having made
    // one.
    if (!currentModifier) currentModifier = std::make_unique<Modifier>();
    currentModifier->OnRunStart(*this);
    m_Finished = false;
    // Drops the handles only. The icon objects are destroyed by ClearPowerup, which both the popup
    // and Exit call.
    m_PowerupIcons.clear();
    if (engine::GameObject* beeps = countdownSound.Get()) {
        beeps->SetActive(false);  // on again: the count is heard from its start
        beeps->SetActive(true);
    }
    if (track) {
        // A run torn down by the game over left the driver inactive, and "Run again" comes
        // straight here without the loadout.
        track->gameObject().SetActive(true);
        // Begin is a routine, so the track may not be loaded when this returns; Tick holds back
        // until isLoaded says so.
        track->StartRoutine(track->Begin());
    } else {
        engine::Log::Error("The run state has no track manager; the run does not start", id());
    }
}

void GameState::Tick() {
    // After the death nothing below may run: the life count is still zero, and the death would be
    // played again.
    if (m_Finished) {
        Show(adsForLifeButton, false);
        return;
    }
    TrackManager* track = trackManager.Get();
    CharacterInputController* runner = controller();
    // The countdown starts play itself: the level's start menu, shown again when a level is
    // reloaded, would offer a second start under it.
    Menu* levelMenu = track ? track->menu.Get() : nullptr;
    if (levelMenu && track->timeToStart() >= 0.0f) levelMenu->HideStartMenu();
    // The start menu is hidden above this check, so it stays away while the run is still loading.
    // Lives and power-ups wait for the loaded track.
    if (!track || !runner || !track->isLoaded()) return;
    if (runner->currentLife() <= 0) PlayDeath(*runner);
    TickPowerups(*runner);
    RefreshDisplay(*track, *runner);
    // Runs after RefreshDisplay, so whatever a modifier changes on the display stands until the
    // next frame's refresh.
    currentModifier->OnRunTick(*this);
}

// Called by Tick when no life is left. The rest of that tick still runs, so the last heart turns
// black in the same frame; WaitForGameOver then sets m_Finished and stops further ticks.
void GameState::PlayDeath(CharacterInputController& runner) {
    Show(pauseButton, false);
    runner.CleanConsumable();
    if (Character* model = runner.character.Get()) {
        if (auto* animator = model->GetComponent<engine::Animator>())
            animator->SetBool("Dead", true);
    }
    if (CharacterCollider* collider = runner.characterCollider.Get())
        Show(collider->koParticle, true);
    StartRoutine(WaitForGameOver());
}

engine::Routine GameState::WaitForGameOver() {
    m_Finished = true;
    if (TrackManager* track = trackManager.Get()) track->StopMove();
    engine::Shader::SetGlobalFloat(engine::kBlinkingValue, 0.0f);
    co_await engine::WaitSeconds{kGameOverWait};
    // A modifier that returns false takes over the end of the run: neither the popup nor the
    // game-over state follows.
    if (!currentModifier->OnRunEnd(*this)) co_return;
    TrackManager* track = trackManager.Get();
    // A rerun means the second chance is spent, so this death skips the popup. A first death opens
    // it.
    if (track && track->isRerun()) {
        HideLevelDeathScreen();
        if (GameManager* m = manager.Get()) m->SwitchState("GameOver");
    } else {
        OpenGameOverPopup();
    }
}

PowerupIcon* GameState::IconOf(const Consumable& consumable) const {
    for (const engine::Handle<PowerupIcon>& handle : m_PowerupIcons) {
        PowerupIcon* icon = handle.Get();
        // Matches the very object and not its kind, so two power-ups of one kind would each have
        // their own icon.
        if (icon && icon->linkedConsumable.Get() == &consumable) return icon;
    }
    return nullptr;
}

void GameState::TickPowerups(CharacterInputController& runner) {
    std::vector<engine::Handle<Consumable>> ended;
    // A copy, so that a power-up changing the runner's list from its Tick does not disturb this
    // loop. Those that end are collected and removed afterwards for the same reason.
    std::vector<engine::Handle<Consumable>> actives = runner.consumables();
    for (const engine::Handle<Consumable>& handle : actives) {
        Consumable* powerup = handle.Get();
        if (!powerup) continue;
        PowerupIcon* icon = IconOf(*powerup);
        powerup->Tick(runner);
        if (!powerup->active()) {
            // A power-up that ends on its first tick gets no icon.
            ended.push_back(handle);
        } else if (!icon) {
            AddIcon(*powerup);
        }
    }
    for (const engine::Handle<Consumable>& handle : ended) {
        Consumable* powerup = handle.Get();
        if (!powerup) continue;
        // Looked up before Release, while the power-up the icon is linked to is still there to
        // compare with.
        PowerupIcon* icon = IconOf(*powerup);
        powerup->Ended(runner);
        runner.RemoveConsumable(powerup);
        powerup->Release();
        if (icon) {
            std::erase(m_PowerupIcons, engine::Handle<PowerupIcon>(icon));
            engine::Destroy(&icon->gameObject());
        }
    }
}

void GameState::AddIcon(Consumable& powerup) {
    if (!PowerupIconTemplate) return;
    engine::GameObject* made = engine::Instantiate(*PowerupIconTemplate);
    PowerupIcon* icon = made ? made->GetComponent<PowerupIcon>() : nullptr;
    if (!icon) {
        // A template without a PowerupIcon is of no use here; the copy is destroyed so that it
        // does not stay in the scene.
        if (made) engine::Destroy(made);
        return;
    }
    // IconOf finds the icon by this link. Without it the next tick would add another icon for the
    // same power-up.
    icon->linkedConsumable = &powerup;
    made->SetParent(powerupZone.Get(), false);
    m_PowerupIcons.emplace_back(icon);
}

void GameState::RefreshDisplay(const TrackManager& track, const CharacterInputController& runner) {
    SetText(coinText, std::to_string(runner.coins()));
    SetText(premiumText, std::to_string(runner.premium()));
    for (int i = 0; i < k_MaxLives; ++i) {
        if (engine::ui::Image* heart = m_LifeHearts[static_cast<size_t>(i)].Get()) {
            // With two lives left, hearts 0 and 1 are white and the rest black.
            heart->SetColor(i < runner.currentLife() ? engine::Color::White()
                                                     : engine::Color::Black());
        }
    }
    SetText(scoreText, std::to_string(track.score()));
    SetText(multiplierText, "x " + std::to_string(track.multiplier()));
    // Whole metres, rounded down: 123.9 shows as 123m.
    SetText(distanceText,
            std::to_string(static_cast<int>(std::floor(track.worldDistance()))) + "m");
    RefreshCountdown(track.timeToStart());
    RefreshInventory(runner);
}

void GameState::RefreshCountdown(float timeToStart) {
    float scale = 0.0f;
    // The digit grows while its second runs out. At 2.75 the text is 3 and the scale 2 - 2.75 + 1
    // = 0.25; at 2.25 it is still 3, at 0.75. A negative time keeps the scale at 0, which makes
    // the text vanish without switching it off.
    if (timeToStart >= 0.0f) scale = std::floor(timeToStart) - timeToStart + 1.0f;
    for (const engine::Handle<engine::ui::Text>& handle : {countdownText, countdownShadow}) {
        engine::ui::Text* text = handle.Get();
        if (!text) continue;
        if (timeToStart >= 0.0f) {
            text->gameObject().SetActive(true);
            text->SetText(std::to_string(static_cast<int>(std::ceil(timeToStart))));
        }
        text->transform().SetLocalScale(glm::vec3(scale));
    }
}

void GameState::RefreshInventory(const CharacterInputController& runner) {
    engine::ui::Image* image = inventoryIcon.Get();
    // The image's parent is what is switched, so the frame around the icon goes with it. An image
    // without a parent is left alone.
    engine::GameObject* holder = image ? image->gameObject().parent() : nullptr;
    if (!holder) return;
    const Consumable* carried = runner.inventory.Get();
    holder->SetActive(carried != nullptr);
    if (carried) image->SetSprite(carried->icon);
}

void GameState::OpenGameOverPopup() {
    PlayerData* player = PlayerData::instance();
    int premium = player ? player->premium : 0;
    // A second chance the player cannot pay for looks out of reach: its caption dims too.
    if (engine::ui::Button* button = premiumForLifeButton.Get()) {
        // At a price of 3, a player with 3 can buy and one with 2 cannot. A missing record counts
        // as 0.
        bool affordable = premium >= kPremiumForLife;
        button->SetInteractable(affordable);
        if (engine::ui::Text* caption = button->caption())
            caption->SetAlpha(affordable ? 1.0f : 0.75f);
    }
    SetText(premiumCurrencyOwned, std::to_string(premium));
    // Needed before a second chance: StartGame empties the icon list without destroying the icons.
    ClearPowerup();
    HideLevelDeathScreen();
    Show(gameOverPopup, true);
}

void GameState::HideLevelDeathScreen() {
    TrackManager* track = trackManager.Get();
    if (Menu* level = track ? track->menu.Get() : nullptr) level->HideDeathScreen();
}

void GameState::GameOver() {
    if (GameManager* m = manager.Get()) m->SwitchState("GameOver");
}

void GameState::PremiumForLife() {
    // ShowRewardedAd tests the same flag, so only the first of the popup's two choices counts,
    // however often the buttons are pressed.
    if (m_GameoverSelectionDone) return;
    m_GameoverSelectionDone = true;
    if (PlayerData* player = PlayerData::instance()) player->premium -= kPremiumForLife;
    if (CharacterInputController* runner = controller())
        runner->SetPremium(runner->premium() - std::min(runner->premium(), kPremiumForLife));
    SecondWind();
}

void GameState::SecondWind() {
    if (engine::AudioSource* sound = secondChanceSound.Get()) sound->Play();
    // The life and the rerun flag must both be set before StartGame. The flag keeps it from
    // refilling the hearts, and a count still at zero would play the death again once the track is
    // loaded.
    if (CharacterInputController* runner = controller()) runner->SetCurrentLife(1);
    if (TrackManager* track = trackManager.Get()) {
        // The flag also sends the next death straight to the game-over state, which limits a run
        // to one second chance.
        track->SetRerun(true);
        if (Menu* level = track->menu.Get()) level->SecondChance();
    }
    StartGame();
}

void GameState::ShowRewardedAd() {
    if (m_GameoverSelectionDone) return;
    m_GameoverSelectionDone = true;
    GameOver();
}

// The extra life waits in the inventory at full hearts; after a fall it gives one back.
void GameState::UseCarriedPowerup() {
    // m_Finished keeps a carried power-up from being used during the death wait or under the
    // popup.
    if (CharacterInputController* runner = controller(); runner && !m_Finished)
        runner->UseInventory();
}

void GameState::ClearPowerup() {
    // Safe to repeat: Exit after the popup finds the list already empty.
    for (const engine::Handle<PowerupIcon>& icon : m_PowerupIcons) {
        if (PowerupIcon* i = icon.Get()) engine::Destroy(&i->gameObject());
    }
    m_PowerupIcons.clear();
    CharacterInputController* runner = controller();
    if (engine::AudioSource* source = runner ? runner->powerupSource.Get() : nullptr)
        source->Stop();
}

void GameState::Pause(bool displayMenu) {
    // App pause and focus loss can both arrive for one interruption. A second pass would find the
    // track already stopped, store that in m_WasMoving, and Resume would then leave the run
    // standing.
    if (m_Finished || AudioPaused() || !OnTop()) return;
    SetAudioPaused(true);
    engine::GetTime().SetTimeScale(0.0f);
    Show(pauseButton, false);
    Show(pauseMenu, displayMenu);
    Show(wholeUI, false);
    TrackManager* track = trackManager.Get();
    // Must be read before StopMove, since Resume restarts only a track that was moving.
    m_WasMoving = track && track->isMoving();
    if (track) track->StopMove();
}

void GameState::Resume() {
    engine::GetTime().SetTimeScale(1.0f);
    Show(pauseButton, true);
    Show(pauseMenu, false);
    Show(wholeUI, true);
    if (TrackManager* track = trackManager.Get(); track && m_WasMoving) track->StartMove(false);
    SetAudioPaused(false);
}

void GameState::QuitToLoadout() {
    // Undoes the frozen time and the audio pause here, because this way out does not go through
    // Resume.
    engine::GetTime().SetTimeScale(1.0f);
    SetAudioPaused(false);
    if (TrackManager* track = trackManager.Get()) {
        // The run is ended without the game-over state, so its score is not filed; the save below
        // keeps what the record already holds.
        track->End();
        track->SetRerun(false);
    }
    if (PlayerData* player = PlayerData::instance()) player->Save();
    GameEvents::RestartGame();  // the level is built again under the loadout, for the next run
    if (GameManager* m = manager.Get()) m->SwitchState("Loadout");
}

// Focus and pause notices reach every state of the scene; only a run being played pauses.
bool GameState::OnTop() const {
    GameManager* m = manager.Get();
    return m && m->topState() == this;
}

void GameState::OnApplicationPause(bool paused) {
    // Coming back does not resume by itself: the pause menu stays until Resume is called.
    if (paused) Pause(true);
}

void GameState::OnApplicationFocus(bool focused) {
    if (!focused) Pause(true);
}

}  // namespace game
