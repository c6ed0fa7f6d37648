// Leads the player through a level from the main scene: owns the level's panels (start menu,
// in-play display, level complete, death, settings), starts play when the run's countdown
// ends, keeps the in-play display current, watches the level's keys for its end, plays the
// vehicle's engine sound, shows the first-time hint on level 1 and runs the settings switches.
// Its physics step runs before the vehicle's, which clears "LevelComplete" after seeing it.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/DoubleRewardReceiver.h"

namespace game {

class OrrinAds;
class StartUp;
class TrackManager;

class Menu : public DoubleRewardReceiver {
  public:
    static constexpr int k_ExecutionOrder = -100;  // before the vehicle's physics step

    static void Reflect(engine::ClassBuilder<Menu>& c);
    static float SpeedForCharacter(int usedCharacter);  // the vehicle's start speed

    engine::Handle<engine::GameObject> StartMenu;
    engine::Handle<engine::GameObject> GameName;
    engine::Handle<engine::GameObject> InGame;
    engine::Handle<engine::GameObject> LevelComplete;
    engine::Handle<engine::GameObject> GameOver;
    int levelId = 0;
    int xScore = 0;
    int Score = 0;
    engine::Handle<engine::ui::Text> xscore;
    engine::Handle<engine::ui::Text> score;
    int gamesPlayed = 0;
    engine::Handle<engine::GameObject> PauseGameObject;
    engine::Handle<engine::ui::Text> LevelScore_InGame;
    engine::Handle<engine::ui::Text> LevelScore_LevelComplete;
    engine::Handle<engine::ui::Text> LevelNow;
    engine::Handle<engine::ui::Text> LevelNext;
    engine::Handle<engine::ui::Text> InGameLevelNow;
    engine::Handle<engine::ui::Text> InGameLevelNext;
    int nextLevel = 0;
    engine::Handle<StartUp> StartUpScript;
    engine::Handle<engine::GameObject> SettingsPanel;
    engine::Handle<engine::ui::Image> music;
    engine::Handle<engine::ui::Image> vibration;
    engine::AssetRef<engine::ui::Sprite> musicOn;
    engine::AssetRef<engine::ui::Sprite> musicOff;
    engine::AssetRef<engine::ui::Sprite> vibrationOn;
    engine::AssetRef<engine::ui::Sprite> vibrationOff;
    bool settingsOpened = false;
    bool haveAudioForWin = false;
    bool haveAudioForLose = false;
    engine::Handle<engine::AudioSource> audioWin;
    engine::Handle<engine::AudioSource> audioLose;
    engine::Handle<engine::GameObject> GrimbleCollider;
    engine::Handle<TrackManager> trackManager;
    engine::Handle<OrrinAds> orrinads;
    engine::Handle<engine::AudioSource> AirplaneAudioSource;
    engine::Handle<engine::Rigidbody> Car_rigidbody;
    engine::Handle<engine::AudioSource> IdealAudio;
    engine::Handle<engine::GameObject> DoubleRewardButton;
    engine::Handle<engine::GameObject> FTUE;
    bool hintDue = false;  // the hint's ten seconds of play have passed
    engine::Handle<engine::ui::Text> RealScore;
    engine::Handle<engine::ui::Text> CoinScore;
    engine::Handle<engine::ui::Text> PremiumScore;
    bool StartEnemySpawn = false;
    int LastLevelIDNumber = 30;
    engine::Handle<engine::GameObject> charpositionatloadout;
    engine::Handle<engine::ui::Text> StartMenuLevel;  // start menu: "Level " + the stored level
    engine::Handle<engine::ui::Text> InGameStock;     // in-play: the bridge pieces left
    engine::Handle<engine::GameObject> RetryButton;   // the death screen's own retry

    void OnClick_Play();            // starts the level's play at the end of the run's countdown
    void OnClick_Setting();         // opens or closes the settings panel
    void OnClick_Music();           // switches all sound on or off
    void OnClick_Vibration();       // switches vibration on or off
    void CreateEnemies();           // notes that enemies may spawn
    void RewardDoubled() override;  // a watched advertisement doubles the run's coins and premium
    engine::GameObject* doubleRewardButton() const override { return DoubleRewardButton.Get(); }
    void OnClick_Next();        // from the level-complete screen to the next level
    void OnClick_NextOfOver();  // retry after a death, or go on after a completion
    // The run goes on after a death: the death screen goes, the vehicle is back on the road
    // before the gap, standing, and play starts again at the end of the run's countdown.
    void SecondChance();
    void HideDeathScreen();  // the run's own screens take over after a death
    void HideStartMenu();    // while another screen starts play: the loadout, a run's countdown
    // "levelId" brought into the levels (past the last: ten back; below 1: level 1), stored.
    int PlayableStoredLevel();
    int PlayableLevel(int level) const;     // the same rule for any number
    int LevelPlayedAfter(int level) const;  // the one a completion of level goes on to

  protected:
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    engine::Routine ShowFirstTimeHint(engine::Handle<engine::GameObject> hint);
    void ShowHint();
    engine::Routine Settle();
    void EnemiesCelebrate(bool activeOnly);
    void CompleteLevel();
    void ShowCompletion();
    void Die();
    void ReturnRunner();
    void ShowTotals();
    bool Testing() const;
    bool RunLeads() const;
    void SwapLevel(int unload);
    void RefreshInGame();
    void ShowStartLevel();
    void ShowSwitch(engine::Handle<engine::ui::Image>& icon, const char* key,
                    const engine::AssetRef<engine::ui::Sprite>& on,
                    const engine::AssetRef<engine::ui::Sprite>& off);
};

}  // namespace game
