// Back to the loadout in the middle of a level, the two ways a player goes there (the pause
// menu's "Quit run", the game over's "Back to loadout"): the level waits under the loadout
// built anew, and the next run counts down on it standing still and plays it to the finish.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/level/Menu.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameManager.h"
#include "game/states/GameState.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

bool TopIs(std::string_view state) {
    AState* top = GameManager::instance()->topState();
    return top && top->GetName() == state;
}

glm::vec3 VehicleAt() {
    engine::GameObject* car = engine::FindWithTag("Player1");
    return car ? car->transform().position() : glm::vec3(-1000.0f);
}

enum class Way { QuitRun, BackFromGameOver };

class QuitToLoadout : public testing::TestWithParam<Way> {};

TEST_P(QuitToLoadout, TheNextRunStartsOnTheLevelBuiltAnew) {
    ::testing_support::TempFolder data;
    PlayedGame game(data.path());
    ASSERT_TRUE(game.Launch("main"));
    ASSERT_TRUE(game.RunUntil([] { return engine::FindWithTag("Player1") != nullptr; }, 300));
    glm::vec3 start = VehicleAt();
    ASSERT_TRUE(game.Press("Drive!"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    if (GetParam() == Way::QuitRun) {
        game.Frames(90);
        ASSERT_GT(glm::distance(VehicleAt(), start), 2.0f);
        ASSERT_TRUE(game.PressAt("GameState/RunCanvas/PauseButton"));
        ASSERT_TRUE(game.Press("Quit run"));
    } else {
        game.DriveToResult(false);
        ASSERT_TRUE(game.Press("No thanks"));
        ASSERT_TRUE(game.Press("Back to loadout"));
    }
    ASSERT_TRUE(game.RunUntil([] { return TopIs("Loadout"); }, 60));
    game.Frames(10);
    Menu* menu = engine::FindObjectOfType<Menu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(PlayedGame::Shown(menu->InGame));
    EXPECT_FALSE(PlayedGame::Shown(menu->GameOver));
    EXPECT_EQ(game.prefs().GetInt("IsStart"), 0);
    EXPECT_LT(glm::distance(VehicleAt(), start), 0.5f);

    ASSERT_TRUE(game.Press("Drive!"));
    auto* run = engine::FindObjectOfType<GameState>();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(game.RunUntil([] { return TrackManager::instance()->timeToStart() > 0.0f; }, 300));
    game.Frames(60);  // into the countdown
    EXPECT_LT(glm::distance(VehicleAt(), start), 0.5f) << "the vehicle drives off before the start";
    EXPECT_EQ(run->scoreText->text, "0");
    EXPECT_EQ(run->multiplierText->text, "x 1");
    game.DriveToResult(true);
    EXPECT_TRUE(PlayedGame::Shown(menu->LevelComplete));
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitToLoadout, testing::Values(Way::QuitRun, Way::BackFromGameOver),
                         [](const testing::TestParamInfo<Way>& way) {
                             return way.param == Way::QuitRun ? "QuitRun" : "BackFromGameOver";
                         });

}  // namespace
}  // namespace game
