// The navigation meshes grimble_levels keeps in content/nav: the game reads level 1's when it
// loads it through the main scene, and every level's is what a fresh bake of the loaded scenes
// makes, to the byte.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_baked.h"
#include "engine/nav/navigation_server.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameEvents.h"
#include "support/main_scene_launch.h"
#include "support/temp_folder.h"

namespace {

// Copies the tile's bytes into a vector, since std::span has no equality operator for EXPECT_EQ to
// use. A null mesh gives an empty vector.
std::vector<unsigned char> ShippedTileBytes(const dtNavMesh* mesh) {
    if (!mesh) return {};
    std::span<const unsigned char> tile = engine::NavMeshTileData(*mesh);
    return {tile.begin(), tile.end()};
}

class LevelNavigationTest : public testing::Test {
  protected:
    void SetUp() override {
        ::testing_support::LaunchMainScene(data_.path(), engine_);
        // A fatal assertion inside LaunchMainScene only leaves that function, so SetUp has to stop
        // here itself before it looks for the navigation.
        if (HasFatalFailure()) return;
        navigation_ = engine::FindNavigation();
        ASSERT_NE(navigation_, nullptr);
    }
    void TearDown() override {
        // The engine goes first, while the player data and event listeners it may still use exist.
        // Those outlive the fixture and would otherwise carry over into the next test.
        engine_.reset();
        game::DropPlayerDataForTesting();
        game::GameEvents::OnGameOver.RemoveAllListeners();
        game::GameEvents::OnGameRestart.RemoveAllListeners();
    }

    ::testing_support::TempFolder data_;
    // Declared after data_, so the engine is destroyed before the folder it was launched with.
    std::unique_ptr<engine::Engine> engine_;
    engine::NavigationServer* navigation_ = nullptr;
};

TEST_F(LevelNavigationTest, TheGameReadsTheKeptMeshWhenALevelLoads) {
    engine::LogCapture log;
    for (int i = 0; i < 5 && !engine_->scenes().GetSceneByName("level1"); ++i) {
        engine_->RunFrame(0.02f);
    }
    ASSERT_NE(engine_->scenes().GetSceneByName("level1"), nullptr);
    engine_->RunFrame(0.02f);  // the frame after the load bakes
    EXPECT_TRUE(navigation_->meshWasKept());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "navigation"));
}

TEST_F(LevelNavigationTest, EveryKeptMeshIsAFreshBake) {
    int levels = 0;
    // Level n has to sit at build index n, so the loop ends at the first number without such a
    // scene.
    for (int n = 1; engine_->scenes().BuildIndexOf("level" + std::to_string(n)) == n; ++n) {
        std::string level = "level" + std::to_string(n);
        ASSERT_TRUE(engine_->scenes().LoadNow("main"));
        ASSERT_TRUE(engine_->scenes().LoadNow(level, engine::LoadSceneMode::Additive));
        ASSERT_TRUE(navigation_->Bake()) << level;
        EXPECT_TRUE(navigation_->meshWasKept())
            << "content/nav/main+" << level << ".nav is missing or stale: run grimble_levels build";
        std::string error;
        // Bakes directly from the loaded geometry with the server's own settings, so the kept file
        // has no part in this mesh.
        engine::NavMeshPtr fresh = engine::BakeNavMesh(
            engine::GatherNavGeometry(navigation_->settings()), navigation_->settings(), &error);
        ASSERT_TRUE(fresh) << level << ": " << error;
        EXPECT_EQ(ShippedTileBytes(navigation_->navMesh()), ShippedTileBytes(fresh.get())) << level;
        ++levels;
    }
    // Without this bound, a loop that ended at once would pass having compared nothing.
    EXPECT_GE(levels, 14);
}

}  // namespace
