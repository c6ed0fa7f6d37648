// A finger that comes down on a control presses the control and builds nothing, whether play
// starts under it ("Play" after a completed level) or goes on under it (pause and "Resume"),
// while a finger on the road still builds.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/level/Menu.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

TEST(ControlTap, AControlTappedBuildsNothingAndTheRoadStillBuilds) {
    ::testing_support::TempFolder data;
    PlayedGame game(data.path());
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.Press("Drive!"));
    game.DriveToResult(true);
    ASSERT_TRUE(game.Press("Next"));
    ASSERT_TRUE(
        game.RunUntil([] { return engine::GetScenes().GetSceneByName("level2") != nullptr; }, 60));
    game.Frames(70);  // the level settles under its start menu
    int stock = game.prefs().GetInt("PlatformsNumber");
    ASSERT_GT(stock, 0);

    ASSERT_TRUE(game.Press("Play"));
    ASSERT_EQ(game.prefs().GetInt("IsStart"), 1);
    game.Frames(10);
    EXPECT_EQ(game.prefs().GetInt("PlatformsNumber"), stock);

    ASSERT_TRUE(game.PressAt("GameState/RunCanvas/PauseButton"));
    ASSERT_TRUE(game.Press("Resume"));
    game.Frames(10);
    EXPECT_EQ(game.prefs().GetInt("PlatformsNumber"), stock);

    game.Hold(true);
    game.Frames(10);
    game.Hold(false);
    EXPECT_LT(game.prefs().GetInt("PlatformsNumber"), stock);
}

}  // namespace
}  // namespace game
