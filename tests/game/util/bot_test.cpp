// The built-in player on the game's own levels, through the main scene and the real physics:
// it bridges level 1's gap, tells a fall and a level that takes too long, and proves every
// level by playing them all in order, as a new player would, in one launch.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics_server.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameEvents.h"
#include "game/util/Bot.h"
#include "support/main_scene_launch.h"
#include "support/temp_folder.h"

namespace game {
namespace {

struct BotCase {
    const char* name;
    int stock;  // bridge pieces left at the start; -1: the level's own
    int frameLimit;
    const char* outcome;
};

class BotLaunch : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::LaunchMainScene(data_.path(), engine_);
        if (HasFatalFailure()) return;
    }
    void TearDown() override {
        engine_.reset();
        DropPlayerDataForTesting();
        GameEvents::OnGameOver.RemoveAllListeners();
        GameEvents::OnGameRestart.RemoveAllListeners();
    }

    testing_support::TempFolder data_;
    std::unique_ptr<engine::Engine> engine_;
};

class BotTest : public BotLaunch, public testing::WithParamInterface<BotCase> {};

TEST_P(BotTest, PlaysLevelOneToItsOutcome) {
    const BotCase& c = GetParam();
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    bot->frameLimit = c.frameLimit;
    std::vector<Bot::Result> reported;
    bot->onFinished = [&reported](const std::vector<Bot::Result>& r) { reported = r; };
    engine_->RunFrame(0.02f);
    if (c.stock >= 0) engine_->prefs().SetInt("PlatformsNumber", c.stock);
    for (int i = 0; i < 3000 && !engine_->app().quitRequested(); ++i) engine_->RunFrame(0.02f);

    ASSERT_TRUE(engine_->app().quitRequested());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].level, 1);
    EXPECT_EQ(reported[0].outcome, c.outcome);
    bool complete = std::string(c.outcome) == "complete";
    EXPECT_EQ(bot->allComplete(), complete);
    EXPECT_EQ(engine_->app().exitCode(), complete ? 0 : 1);
    engine_->RunFrame(0.02f);  // the lifted finger shows as ended for one frame, then is gone
    engine_->RunFrame(0.02f);
    EXPECT_EQ(engine_->input().touchCount(), 0) << "the finger is lifted at the end";
    if (complete) {
        EXPECT_EQ(reported[0].multiplier, engine_->prefs().GetInt("xScore"));
        EXPECT_EQ(engine_->prefs().GetInt("levelId"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, BotTest,
                         testing::Values(BotCase{"BridgesTheGap", -1, 6000, "complete"},
                                         BotCase{"FallsWithoutPieces", 0, 6000, "dead"},
                                         BotCase{"RunsOutOfFrames", -1, 100, "timeout"}),
                         [](const testing::TestParamInfo<BotCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BotLaunch, CompletesEveryLevelInOrder) {
    constexpr int kLevels = 11;
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    bot->lastLevel = kLevels;
    bot->frameLimit = 2500;
    for (int i = 0; i < kLevels * 2500 && !bot->finished(); ++i) engine_->RunFrame(0.02f);

    ASSERT_TRUE(bot->finished());
    ASSERT_EQ(bot->results().size(), static_cast<size_t>(kLevels));
    for (int n = 1; n <= kLevels; ++n) {
        const Bot::Result& r = bot->results()[n - 1];
        EXPECT_EQ(r.level, n);
        EXPECT_EQ(r.outcome, "complete") << "level " << n << " after " << r.frames << " frames";
        EXPECT_GE(r.multiplier, 1) << "level " << n;
    }
    EXPECT_EQ(engine_->prefs().GetInt("levelId"), kLevels + 1);
}

}  // namespace
}  // namespace game
