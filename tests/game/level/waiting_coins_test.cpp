// A level waiting under the loadout gives nothing away: the vehicle stands at the course's
// start with the runner on it, and no coin or gem may lie where the runner's collider reaches,
// or every level load (each launch, shop visit or "Run again") would hand out a free pick-up
// that no run ever counted. Played from a launch as a player whose stored level it is, for
// levels whose first coins sit closest to the vehicle.
#include <gtest/gtest.h>

#include "game/content/Coin.h"
#include "game/data/PlayerData.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

class WaitingLevel : public testing::TestWithParam<int> {};

TEST_P(WaitingLevel, KeepsItsCoinsUntilTheRunTakesThem) {
    const int level = GetParam();
    ::testing_support::TempFolder data;
    ::testing_support::PlayedGame game(data.path());
    ASSERT_TRUE(game.LaunchAtLevel(level));
    const std::string scene = "level" + std::to_string(level);
    ASSERT_TRUE(
        game.RunUntil([&] { return engine::GetScenes().GetSceneByName(scene) != nullptr; }, 120));
    ASSERT_TRUE(
        game.RunUntil([] { return ::testing_support::PlayedGame::Control("Drive!"); }, 300));
    // Long enough for the vehicle to settle on the road and the runner on its seat.
    game.Frames(120);
    int lying = 0;
    for (Coin* coin : engine::FindObjectsOfType<Coin>())
        if (coin->gameObject().activeInHierarchy()) ++lying;
    EXPECT_GT(lying, 0);
    ASSERT_NE(PlayerData::instance(), nullptr);
    EXPECT_EQ(PlayerData::instance()->coins, 0) << "picked up under the loadout in " << scene;
    EXPECT_EQ(PlayerData::instance()->premium, 0) << "picked up under the loadout in " << scene;
}

// Level 1 has one coin 2.5 m in; levels 23 and 26 the densest rows from 1.5 m.
INSTANTIATE_TEST_SUITE_P(Levels, WaitingLevel, testing::Values(1, 23, 26),
                         [](const testing::TestParamInfo<int>& levelCase) {
                             return "Level" + std::to_string(levelCase.param);
                         });

}  // namespace
}  // namespace game
