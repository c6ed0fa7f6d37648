// The extra life a player carries into a run: after a fall has cost a heart, tapping the
// carried power-up gives the heart back, and the next fall leaves the vehicle on the road.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/data/ConsumableType.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

TEST(ExtraLife, TheCarriedLifeGivesBackTheHeartAFallCost) {
    ::testing_support::TempFolder data;
    PlayedGame game(data.path());
    ASSERT_TRUE(
        game.Launch("main", [](PlayerData& p) { p.consumables[ConsumableType::EXTRALIFE] = 1; }));
    ASSERT_TRUE(game.PressAt("Loadout/Canvas/Card/Powerup/Select/Next"));
    ASSERT_TRUE(game.Press("Drive!"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    CharacterInputController& runner = *TrackManager::instance()->characterController.Get();
    ASSERT_NE(runner.inventory.Get(), nullptr);
    ASSERT_TRUE(game.PressAt("GameState/RunCanvas/WholeUI/Carried"));
    EXPECT_NE(runner.inventory.Get(), nullptr);  // at full hearts it waits
    EXPECT_EQ(runner.currentLife(), 3);

    ASSERT_TRUE(game.RunUntil([&] { return runner.currentLife() == 2; }, 2000));
    ASSERT_TRUE(game.PressAt("GameState/RunCanvas/WholeUI/Carried"));
    EXPECT_TRUE(game.RunUntil([&] { return runner.currentLife() == 3; }, 60));
    EXPECT_EQ(runner.inventory.Get(), nullptr);
    EXPECT_EQ(PlayerData::instance()->consumables[ConsumableType::EXTRALIFE], 0);
}

}  // namespace
}  // namespace game
