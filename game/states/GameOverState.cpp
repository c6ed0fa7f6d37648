/*
 * Shows the result of a finished run on entry and files it on exit. Enter fills the player's row,
 * saves and reports the currencies and starts the theme; the score itself reaches the record only
 * in FinishRun, which Exit calls so that the name can be edited until then. GoToLoadout and
 * RunAgain leave through the state stack and so pass through Exit, while the store and the full
 * leaderboard open without leaving. The track must keep the run's score and death data until
 * FinishRun ends it.
 */
#include "game/states/GameOverState.h"
#include "engine/platform/analytics.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/audio/MusicPlayer.h"
#include "game/content/CoroutineHandler.h"
#include "game/data/PlayerData.h"
#include "game/runner/CharacterCollider.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameManager.h"
#include "game/ui/ScreenParts.h"

namespace game {

GRIMBLE_COMPONENT(GameOverState)

namespace {

// Null when the board is gone or has no player row, so callers test one pointer for both.
HighscoreUI* PlayerRow(const engine::Handle<Leaderboard>& board) {
    Leaderboard* b = board.Get();
    return b ? b->playerEntry.Get() : nullptr;
}

}  // namespace

void GameOverState::Reflect(engine::ClassBuilder<GameOverState>& c) {
    c.Field("trackManager", &GameOverState::trackManager)
        .Field("canvas", &GameOverState::canvas)
        .Field("gameOverTheme", &GameOverState::gameOverTheme)
        .Field("miniLeaderboard", &GameOverState::miniLeaderboard)
        .Field("fullLeaderboard", &GameOverState::fullLeaderboard)
        .Operation("OpenLeaderboard", &GameOverState::OpenLeaderboard)
        .Operation("GoToStore", &GameOverState::GoToStore)
        .Operation("GoToLoadout", &GameOverState::GoToLoadout)
        .Operation("RunAgain", &GameOverState::RunAgain);
}

// The screen lives in a template of its own, which cannot point into the main scene: without
// a reference it takes the game's one run driver.
TrackManager* GameOverState::Track() const {
    if (TrackManager* track = trackManager.Get()) return track;
    return TrackManager::instance();
}

void GameOverState::Enter(AState*) {
    Show(canvas, true);
    TrackManager* track = Track();
    PlayerData* player = PlayerData::instance();
    // The canvas is already shown at this point, so the controls stay usable, but nothing is
    // credited and FinishRun makes the same check before filing.
    if (!track || !player) {
        engine::Log::Error("GameOverState needs the run driver and the player record", id());
        return;
    }
    if (HighscoreUI* row = PlayerRow(miniLeaderboard)) {
        // Offers the name typed after an earlier run, so that a returning player need not type it
        // again.
        if (engine::ui::TextInput* input = row->inputName.Get())
            input->SetText(player->previousName);
        if (engine::ui::Text* score = row->score.Get())
            score->SetText(std::to_string(track->score()));
    }
    if (Leaderboard* mini = miniLeaderboard.Get()) mini->Populate();
    CreditCoins();
    PlayTheme();
}

void GameOverState::Exit(AState*) {
    Show(canvas, false);
    FinishRun();
}

// The run's pick-ups are in the record already; crediting them is saving and reporting them,
// coins and premium under one transaction.
void GameOverState::CreditCoins() {
    // Uses the record and the track without a check: call it only where both are known to exist,
    // as Enter does.
    PlayerData* player = PlayerData::instance();
    // Saved ahead of the controller check, so the pick-ups are kept even when there is nothing to
    // report from.
    player->Save();
    const CharacterInputController* controller = Track()->characterController.Get();
    if (!controller) return;
    engine::ItemTransaction report;
    report.transactionContext = "gameplay";
    report.itemType = "consumable";
    report.level = std::to_string(player->rank);
    // One id is made for the whole run and stays in the report while the two blocks below refill
    // the other fields, which ties both events together.
    report.transactionId = engine::Analytics::NewTransactionId();
    if (controller->coins() > 0) {
        report.currencyType = engine::CurrencyType::Soft;
        report.amount = static_cast<float>(controller->coins());
        report.itemId = "fishbone";
        // The balance already includes the amount: a player who had 100 coins and picked up 20 is
        // reported with amount 20 and balance 120.
        report.balance = static_cast<float>(player->coins);
        engine::GetAnalytics().ItemAcquired(report);
    }
    if (controller->premium() > 0) {
        report.currencyType = engine::CurrencyType::Premium;
        report.amount = static_cast<float>(controller->premium());
        report.itemId = "anchovies";
        report.balance = static_cast<float>(player->premium);
        engine::GetAnalytics().ItemAcquired(report);
    }
}

void GameOverState::PlayTheme() {
    MusicPlayer* music = MusicPlayer::instance();
    // The same theme already in stem 0 plays on instead of starting over.
    if (!music || music->GetStem(0).key() == gameOverTheme.key()) return;
    music->SetStem(0, gameOverTheme);
    CoroutineHandler::StartStaticCoroutine(music->RestartAllStems());
}

void GameOverState::FinishRun() {
    TrackManager* track = Track();
    PlayerData* player = PlayerData::instance();
    if (!track || !player) return;
    // Stands when the screen has no name field at all; the score is still filed.
    std::string name = k_DefaultName;
    HighscoreUI* row = PlayerRow(miniLeaderboard);
    if (engine::ui::TextInput* input = row ? row->inputName.Get() : nullptr) {
        if (input->text.empty()) {
            // The default is filed but not put into previousName, so a player who clears the field
            // is offered the earlier name again next time.
            input->SetText(k_DefaultName);
        } else {
            player->previousName = input->text;
        }
        name = input->text;
    }
    // Must come before the Save below: the save made on entry knew neither this score nor the
    // typed name.
    player->InsertScore(track->score(), name);
    const CharacterInputController* controller = track->characterController.Get();
    const CharacterCollider* collider = controller ? controller->characterCollider.Get() : nullptr;
    // Without a collider the event still goes out, with the default values of DeathEvent.
    DeathEvent death = collider ? collider->deathData() : DeathEvent{};
    engine::GetAnalytics().GameOver({{"coins", death.coins},
                                     {"premium", death.premium},
                                     {"score", death.score},
                                     {"distance", death.worldDistance},
                                     {"obstacle", death.obstacleType},
                                     {"theme", death.themeUsed},
                                     {"character", death.character}});
    player->Save();
    // Last, because the score and the collider's death data are read from the run above.
    track->End();
}

void GameOverState::OpenLeaderboard() {
    Leaderboard* full = fullLeaderboard.Get();
    TrackManager* track = Track();
    if (!full || !track) return;
    full->forcePlayerDisplay = false;
    full->displayPlayer = true;
    // The run's score is not in the record until Exit, so the full table's player row is filled by
    // hand, with the name as it stands in the small table's field at this moment.
    HighscoreUI* typed = PlayerRow(miniLeaderboard);
    const engine::ui::TextInput* input = typed ? typed->inputName.Get() : nullptr;
    if (HighscoreUI* row = full->playerEntry.Get()) {
        if (engine::ui::Text* name = row->playerName.Get()) name->SetText(input ? input->text : "");
        if (engine::ui::Text* score = row->score.Get())
            score->SetText(std::to_string(track->score()));
    }
    full->Open();
}

void GameOverState::GoToStore() {
    // Additive loading leaves this state on top and does not run its Exit, so the run stays
    // unfiled and the name can still be edited afterwards.
    engine::GetScenes().LoadScene("shop", engine::LoadSceneMode::Additive);
}

void GameOverState::GoToLoadout() {
    GameEvents::RestartGame();  // as for a run again: the next run starts on a level built anew
    if (TrackManager* track = Track()) track->SetRerun(false);
    if (GameManager* m = manager.Get()) m->SwitchState("Loadout");
}

void GameOverState::RunAgain() {
    GameEvents::RestartGame();
    GameEvents::StartGame();
    // Cleared before the switch because GameState refills the lives only when the track is not a
    // rerun; a flag left from a second chance would start the new run with the spent life count.
    if (TrackManager* track = Track()) track->SetRerun(false);
    // The switch runs this state's Exit first, so the old run is filed and ended before the next
    // state's Enter begins a new one.
    if (GameManager* m = manager.Get()) m->SwitchState("Game");
}

}  // namespace game
