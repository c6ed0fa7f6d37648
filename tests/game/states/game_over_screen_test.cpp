// The shipped game-over screen in the launched main scene, on its state stack: hidden until a
// run ends, then the small table with the name ready to edit, and controls wired to the full
// table, its close, the shop, a new run and the loadout.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/button.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameManager.h"
#include "game/states/GameOverState.h"
#include "support/main_scene_launch.h"
#include "support/temp_folder.h"

namespace game {
namespace {

// Fires the button's event directly, which tests the wiring in the shipped scene and not the
// routing of a click. Paths start below the state's own object.
void Click(GameOverState& state, const char* path) {
    engine::GameObject* object = state.gameObject().FindChild(path);
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<engine::ui::Button>()->onClick.Invoke();
}

TEST(GameOverScreen, ShowsTheRunInTheSmallTableAndItsControlsLeadOn) {
    ::testing_support::TempFolder folder;
    // Filled in by the launch helper but owned here, so the test can end the engine itself before
    // it drops the record.
    std::unique_ptr<engine::Engine> engine;
    ::testing_support::LaunchMainScene(folder.path(), engine);
    auto* state = engine::FindObjectOfType<GameOverState>(true);
    ASSERT_NE(state, nullptr);
    ASSERT_FALSE(state->canvas->activeSelf());
    PlayerData::instance()->highscores = {{"Ana", 900}, {"Bo", 300}};

    GameManager* manager = GameManager::instance();
    ASSERT_NE(manager, nullptr);
    manager->SwitchState("Game");
    engine->RunHeadlessFrame();
    // Set while the run is on top and before the switch, because the screen takes the score as it
    // is entered. 1200 beats Ana's 900, hence rank 1.
    TrackManager::instance()->SetScore(1200);
    manager->SwitchState("GameOver");
    ASSERT_EQ(manager->topState(), state);
    EXPECT_TRUE(state->canvas->activeInHierarchy());
    // The small table shows the name in an input field, while the full table below uses a plain
    // text.
    HighscoreUI* mine = state->miniLeaderboard->playerEntry.Get();
    EXPECT_EQ(mine->inputName->text, "Boy");
    EXPECT_EQ(mine->number->text, "1");
    EXPECT_EQ(mine->score->text, "1200");

    Leaderboard* full = state->fullLeaderboard.Get();
    EXPECT_FALSE(full->gameObject().activeInHierarchy());
    Click(*state, "Canvas/Leaderboard");
    EXPECT_TRUE(full->gameObject().activeInHierarchy());
    EXPECT_EQ(full->playerEntry->playerName->text, "Boy");
    EXPECT_EQ(full->playerEntry->number->text, "1");
    Click(*state, "Canvas/FullLeaderboard/Card/Close");
    EXPECT_FALSE(full->gameObject().activeInHierarchy());

    Click(*state, "Canvas/Store");
    engine->RunHeadlessFrame();
    EXPECT_NE(engine->scenes().GetSceneByName("shop"), nullptr);

    // The shop was opened without leaving the game-over state, so its controls still work.
    Click(*state, "Canvas/RunAgain");
    EXPECT_EQ(manager->topState()->GetName(), "Game");
    EXPECT_FALSE(state->canvas->activeSelf());
    // Leaving through this button files the run: the name from the input goes to the top, ahead of
    // Ana.
    EXPECT_EQ(PlayerData::instance()->highscores.front(), (HighscoreEntry{"Boy", 1200}));
    engine->RunHeadlessFrame();
    // Running again left the screen, so it is entered once more to reach its loadout button.
    manager->SwitchState("GameOver");
    Click(*state, "Canvas/Loadout");
    EXPECT_EQ(manager->topState()->GetName(), "Loadout");
    // The engine goes first, so the record is still there while the scene is destroyed.
    engine.reset();
    DropPlayerDataForTesting();
}

}  // namespace
}  // namespace game
