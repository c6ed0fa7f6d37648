// The frames around a control that swaps the level ("Run again" after a death, "Next" after
// the finish), watched as they are drawn: every one shows a world through a camera, and the
// run that "Run again" starts shows neither the level's start menu nor the last run's numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/frame_plan.h"
#include "game/level/Menu.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameManager.h"
#include "game/states/GameState.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

// Plans each frame's drawing where the renderer would, after the interface has laid out, and
// keeps what the picture holds.
class FrameWatcher : public engine::Server {
  public:
    struct Seen {
        int worldDrawn = 0;  // instances the cameras draw
        bool startMenu = false;
        std::string score;
    };
    void Render() override {
        engine::BuildFramePlan({540, 960}, plan_);
        Seen seen;
        for (const engine::CameraPass& pass : plan_.passes) seen.worldDrawn += pass.visible;
        if (Menu* menu = engine::FindObjectOfType<Menu>())
            seen.startMenu = PlayedGame::Shown(menu->StartMenu);
        if (GameState* run = engine::FindObjectOfType<GameState>(true))
            if (run->scoreText.Get() && run->canvas.Get() && run->canvas.Get()->activeInHierarchy())
                seen.score = run->scoreText->text;
        frames.push_back(seen);
    }
    std::vector<Seen> frames;

  private:
    engine::FramePlan plan_;
};

bool TopStateIs(std::string_view state) {
    AState* top = GameManager::instance()->topState();
    return top && top->GetName() == state;
}

class LevelSwapFramesTest : public testing::Test {
  protected:
    void SetUp() override {
        auto owned = std::make_unique<FrameWatcher>();
        watcher = owned.get();
        game.engine().AddServer(std::move(owned));
        ASSERT_TRUE(game.Launch("main"));
        ASSERT_TRUE(game.Press("Drive!"));
        ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
        menu = engine::FindObjectOfType<Menu>();
    }

    ::testing_support::TempFolder data;
    PlayedGame game{data.path()};
    FrameWatcher* watcher = nullptr;
    Menu* menu = nullptr;
};

TEST_F(LevelSwapFramesTest, RunAgainShowsTheLevelInEveryFrameAndANewRunsDisplay) {
    game.DriveToResult(false);
    ASSERT_TRUE(game.Press("No thanks"));
    ASSERT_TRUE(game.RunUntil([] { return TopStateIs("GameOver"); }, 60));
    int lastScore = TrackManager::instance()->score();
    ASSERT_GT(lastScore, 0);
    watcher->frames.clear();
    ASSERT_TRUE(game.Press("Run again"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    ASSERT_FALSE(watcher->frames.empty());
    for (size_t i = 0; i < watcher->frames.size(); ++i) {
        const FrameWatcher::Seen& seen = watcher->frames[i];
        EXPECT_GT(seen.worldDrawn, 0) << "frame " << i << " after the press draws no world";
        if (seen.score.empty()) continue;  // the game over's screen, before the run's display
        EXPECT_FALSE(seen.startMenu) << "frame " << i << " shows the level's start menu";
        EXPECT_NE(seen.score, std::to_string(lastScore)) << "frame " << i;
    }
}

TEST_F(LevelSwapFramesTest, NextShowsALevelInEveryFrame) {
    game.DriveToResult(true);
    ASSERT_TRUE(PlayedGame::Shown(menu->LevelComplete));
    watcher->frames.clear();
    ASSERT_TRUE(game.Press("Next"));
    game.Frames(10);
    for (size_t i = 0; i < watcher->frames.size(); ++i)
        EXPECT_GT(watcher->frames[i].worldDrawn, 0) << "frame " << i << " after the press";
    EXPECT_EQ(engine::GetScenes().GetSceneByBuildIndex(1), nullptr);
    EXPECT_NE(engine::GetScenes().GetSceneByBuildIndex(2), nullptr);
}

}  // namespace
}  // namespace game
