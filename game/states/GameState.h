// The state on top of the stack while a run is played: starts the run through the track
// manager, ticks the active power-ups and their icons, keeps the run's display current, and
// watches the lives. When they are gone it plays the death, waits two seconds of game time and
// offers a second chance for premium, or moves to the game-over state. It also pauses (on the
// pause button, focus loss and the application's pause notice, the countdown included),
// resumes from the pause menu, and quits to the loadout.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/runner/Modifier.h"
#include "game/shell/AState.h"

namespace game {

class CharacterInputController;
class Consumable;
class PowerupIcon;
class TrackManager;

class GameState : public AState {
  public:
    static void Reflect(engine::ClassBuilder<GameState>& c);

    static constexpr int k_MaxLives = 3;  // heart images of the display

    engine::Handle<engine::GameObject> canvas;
    engine::Handle<TrackManager> trackManager;
    engine::AssetRef<engine::AudioClip> gameTheme;
    engine::Handle<engine::ui::Text> coinText;
    engine::Handle<engine::ui::Text> premiumText;
    engine::Handle<engine::ui::Text> scoreText;
    engine::Handle<engine::ui::Text> distanceText;
    engine::Handle<engine::ui::Text> multiplierText;
    engine::Handle<engine::ui::Text> countdownText;
    engine::Handle<engine::ui::Text> countdownShadow;  // the same number, dark, just behind it
    engine::Handle<engine::ui::Text> premiumCurrencyOwned;
    engine::Handle<engine::GameObject> powerupZone;        // the active power-ups' icons
    engine::Handle<engine::GameObject> lifeRectTransform;  // first three children: the hearts
    engine::Handle<engine::GameObject> pauseMenu;
    engine::Handle<engine::GameObject> wholeUI;
    engine::Handle<engine::GameObject> pauseButton;
    engine::Handle<engine::ui::Image> inventoryIcon;  // its parent shows while one is carried
    engine::Handle<engine::GameObject> gameOverPopup;
    engine::Handle<engine::ui::Button> premiumForLifeButton;
    engine::Handle<engine::GameObject> adsForLifeButton;
    engine::Handle<engine::GameObject> countdownSound;      // switched on as the count begins
    engine::Handle<engine::AudioSource> secondChanceSound;  // a second chance taken
    engine::AssetRef<engine::Template> PowerupIconTemplate;

    // The rules of the run; the loadout replaces it before it enters this state (none: plain).
    std::unique_ptr<Modifier> currentModifier = std::make_unique<Modifier>();

    void Enter(AState* from) override;  // sets up the display and starts a run
    void Exit(AState* to) override;     // hides the run's screen and its power-up icons
    void Tick() override;               // power-ups, display, lives, the modifier's tick
    std::string GetName() override { return "Game"; }  // both run states are "Game"

    void StartGame();                     // starts the run, or goes on after a second wind
    void Pause(bool displayMenu = true);  // freezes time and sound; a finished run is not paused
    void Resume();                        // from the pause menu: time, sound and track go on
    void QuitToLoadout();                 // ends the run, saves the player, back to the loadout
    void OpenGameOverPopup();             // offers the second chance
    void GameOver();                      // on to the game-over state
    void PremiumForLife();                // a second chance for 3 premium, once per popup
    void SecondWind();                    // one life more and a new countdown, in a rerun
    void ShowRewardedAd();                // no advertised second chance: on to the game over
    void ClearPowerup();                  // destroys the power-up icons, stops the power-up sound
    void UseCarriedPowerup();             // a tap on the carried power-up uses it, if it can be

    bool finished() const { return m_Finished; }  // the lives are gone; the run has ended
    const std::vector<engine::Handle<PowerupIcon>>& powerupIcons() const {
        return m_PowerupIcons;
    }  // one per active power-up

  protected:
    void Start() override;  // without a track manager set in the scene, takes the game's
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

  private:
    CharacterInputController* controller() const;
    void PlayDeath(CharacterInputController& runner);
    engine::Routine WaitForGameOver();
    PowerupIcon* IconOf(const Consumable& consumable) const;
    void TickPowerups(CharacterInputController& runner);
    void AddIcon(Consumable& powerup);
    void RefreshDisplay(const TrackManager& track, const CharacterInputController& runner);
    void RefreshCountdown(float timeToStart);
    void RefreshInventory(const CharacterInputController& runner);
    bool OnTop() const;
    void HideLevelDeathScreen();

    bool m_Finished = false;
    std::vector<engine::Handle<PowerupIcon>> m_PowerupIcons;
    std::array<engine::Handle<engine::ui::Image>, k_MaxLives> m_LifeHearts;
    bool m_WasMoving = false;
    bool m_GameoverSelectionDone = false;
};

}  // namespace game
