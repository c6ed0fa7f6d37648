// Level 1 of the game's own content, played through the main scene: a bridge held across the
// gap reaches the finish; no bridge is a fall onto the gap's floor and the death screen.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics_server.h"
#include "game/data/PlayerData.h"
#include "game/level/Menu.h"
#include "game/shell/GameEvents.h"
#include "support/main_scene_launch.h"
#include "support/temp_folder.h"

namespace game {
namespace {

class LevelOneTest : public testing::Test {
  protected:
    void SetUp() override {
        ::testing_support::LaunchMainScene(data_.path(), engine_);
        if (HasFatalFailure()) return;
        Steps(10);
        menu = engine::FindObjectOfType<Menu>();
        ASSERT_NE(menu, nullptr);
        vehicle = engine::FindWithTag("Player1");
        ASSERT_NE(vehicle, nullptr);
    }
    void TearDown() override {
        engine_.reset();
        DropPlayerDataForTesting();
        GameEvents::OnGameOver.RemoveAllListeners();
        GameEvents::OnGameRestart.RemoveAllListeners();
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine_->RunFrame(0.02f);
    }

    // Plays until the level ends or time runs out; holds a finger while z is in [from, to).
    void Play(float from, float to) {
        menu->OnClick_Play();
        bool holding = false;
        for (int step = 0; step < 1500 && menu->InGame.Get()->activeSelf(); ++step) {
            float z = vehicle->transform().position().z;
            bool hold = z >= from && z < to;
            if (hold != holding) {
                engine::GetInput().InjectTouch(
                    0, hold ? engine::TouchPhase::Began : engine::TouchPhase::Ended, {200, 400});
                holding = hold;
            }
            Steps(1);
        }
    }

    ::testing_support::TempFolder data_;
    std::unique_ptr<engine::Engine> engine_;
    Menu* menu = nullptr;
    engine::GameObject* vehicle = nullptr;
};

TEST_F(LevelOneTest, ABridgeAcrossTheGapReachesTheFinish) {
    EXPECT_EQ(engine_->prefs().GetInt("PlatformsNumber"), 12);
    Play(16.0f, 21.0f);  // about nine pieces, from 17.5 on: over the gap from 20 to 26
    engine::PreferenceStore& p = engine_->prefs();
    EXPECT_TRUE(menu->LevelComplete.Get()->activeSelf());
    EXPECT_EQ(p.GetInt("levelId"), 2);
    EXPECT_EQ(p.GetInt("Score"), 50);
    EXPECT_EQ(p.GetInt("gamesPlayed"), 1);
    EXPECT_GT(p.GetInt("PlatformsNumber"), 0);
    EXPECT_LT(p.GetInt("PlatformsNumber"), 12);
}

TEST_F(LevelOneTest, WithoutABridgeTheVehicleFallsAndDies) {
    Play(1000.0f, 1000.0f);
    EXPECT_TRUE(menu->GameOver.Get()->activeSelf());
    EXPECT_EQ(engine_->prefs().GetInt("levelId"), 1);
    EXPECT_EQ(engine_->prefs().GetInt("gamesPlayed"), 1);
    EXPECT_LT(vehicle->transform().position().y, 0.0f);
}

}  // namespace
}  // namespace game
