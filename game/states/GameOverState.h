// The state after a run has ended for good: credits and reports the run's currencies, shows
// its score in the small leaderboard with the player's name ready to edit, and plays the
// game-over theme. Leaving it (to a new run or to the loadout) files the score under the
// typed name, reports the run's end, saves the record and tears the run down.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "game/shell/AState.h"
#include "game/ui/Leaderboard.h"

namespace game {

class TrackManager;

class GameOverState : public AState {
  public:
    static void Reflect(engine::ClassBuilder<GameOverState>& c);

    static constexpr const char* k_DefaultName = "Grimble Cat";  // filed when no name is typed

    engine::Handle<TrackManager> trackManager;  // none: the run driver of the game
    engine::Handle<engine::GameObject> canvas;
    engine::AssetRef<engine::AudioClip> gameOverTheme;
    engine::Handle<Leaderboard> miniLeaderboard;
    engine::Handle<Leaderboard> fullLeaderboard;

    void Enter(AState* from) override;  // shows the screen, the small table, credits the run
    void Exit(AState* to) override;     // hides the screen and files the run
    void Tick() override {}             // nothing: the screen waits for its controls
    std::string GetName() override { return "GameOver"; }  // the name the stack knows it by

    void OpenLeaderboard();  // the full table with the run's score slotted in
    void GoToStore();        // the shop over this screen; the state stays
    void GoToLoadout();      // back to the loadout screen
    void RunAgain();         // restarts the level and begins a new run

  private:
    TrackManager* Track() const;
    void CreditCoins();
    void FinishRun();
    void PlayTheme();
};

}  // namespace game
