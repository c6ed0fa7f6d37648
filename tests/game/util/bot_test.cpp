// The built-in player on the game's own levels, through the main scene and the real physics:
// it bridges level 1's gaps, tells a fall and a level that takes too long, proves every level
// from a launch, plays the last two in order before the game goes back ten levels, and meets
// level 14's group after two shooting levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics_server.h"
#include "engine/platform/application.h"
#include "engine/render/render_assets.h"
#include "engine/ui/ui_server.h"
#include "game/combat/ObjectPool2.h"
#include "game/combat/RemainingSpawnEnemy.h"
#include "game/data/PlayerData.h"
#include "game/level/Menu.h"
#include "game/shell/GameEvents.h"
#include "game/util/Bot.h"
#include "support/main_scene_launch.h"
#include "support/played_game.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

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
    // The bot sees and taps the screen: the interface server lays it out at a phone's size.
    void SetUp() override {
        ::testing_support::LaunchMainScene(data_.path(), engine_);
        if (HasFatalFailure()) return;
    }
    void TearDown() override {
        engine_.reset();
        DropPlayerDataForTesting();
        GameEvents::OnGameOver.RemoveAllListeners();
        GameEvents::OnGameRestart.RemoveAllListeners();
    }

    ::testing_support::TempFolder data_;
    std::unique_ptr<engine::Engine> engine_;
};

std::string Describe(const std::vector<Bot::Result>& results) {
    std::string text;
    for (const Bot::Result& r : results)
        text += " level " + std::to_string(r.level) + " " + r.outcome + " after " +
                std::to_string(r.frames) + " frames;";
    return text;
}

class BotTest : public BotLaunch, public testing::WithParamInterface<BotCase> {};

TEST_P(BotTest, PlaysLevelOneToItsOutcome) {
    const BotCase& c = GetParam();
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    bot->frameLimit = c.frameLimit;
    std::vector<Bot::Result> reported;
    bot->onFinished = [&reported](const std::vector<Bot::Result>& r) { reported = r; };
    engine_->RunFrame(0.02f);
    if (c.stock >= 0) engine_->prefs().SetInt("PlatformsNumber", c.stock);
    for (int i = 0; i < 3000 && !engine::GetApp().quitRequested(); ++i) engine_->RunFrame(0.02f);

    ASSERT_TRUE(engine::GetApp().quitRequested());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].level, 1);
    EXPECT_EQ(reported[0].outcome, c.outcome);
    bool complete = std::string(c.outcome) == "complete";
    EXPECT_EQ(bot->allComplete(), complete);
    EXPECT_EQ(engine::GetApp().exitCode(), complete ? 0 : 1);
    engine_->RunFrame(0.02f);  // the lifted finger shows as ended for one frame, then is gone
    engine_->RunFrame(0.02f);
    EXPECT_EQ(engine::GetInput().touchCount(), 0) << "the finger is lifted at the end";
    if (complete) {
        EXPECT_EQ(reported[0].multiplier, engine_->prefs().GetInt("xScore"));
        EXPECT_EQ(engine_->prefs().GetInt("levelId"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, BotTest,
                         testing::Values(BotCase{"BridgesTheGap", -1, 6000, "complete"},
                                         BotCase{"FallsWithoutPieces", 0, 6000, "dead"},
                                         BotCase{"RunsOutOfFrames", -1, 100, "timeout"}),
                         [](const testing::TestParamInfo<BotCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(BotLaunch, DrivesFromTheLoadoutAndLingersOnTheResult) {
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    int atLoadout = 0;
    bot->atLoadout = [&atLoadout] { ++atLoadout; };
    bot->resultSeconds = 1.0f;
    int frame = 0;
    for (; frame < 3000 && bot->results().empty(); ++frame) engine_->RunFrame(0.02f);
    ASSERT_EQ(bot->results().size(), 1u);
    EXPECT_EQ(bot->results()[0].outcome, "complete");
    EXPECT_EQ(atLoadout, 1) << "the loadout's hook runs once, before the first drive";
    for (int i = 0; i < 45; ++i) engine_->RunFrame(0.02f);
    EXPECT_FALSE(engine::GetApp().quitRequested()) << "the result screen stays up for a second";
    for (int i = 0; i < 10; ++i) engine_->RunFrame(0.02f);
    EXPECT_TRUE(engine::GetApp().quitRequested());
}

// A death goes through the second chance and the game over, where the run is filed under the
// name the bot typed; with one try the bot then stops at the loadout.
TEST_F(BotLaunch, ADeathIsFiledUnderTheTypedName) {
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    bot->name = "Tester";
    engine_->RunFrame(0.02f);
    for (int i = 0; i < 3000 && engine_->prefs().GetInt("IsStart") != 1; ++i)
        engine_->RunFrame(0.02f);
    engine_->prefs().SetInt("PlatformsNumber", 0);
    for (int i = 0; i < 6000 && !bot->finished(); ++i) engine_->RunFrame(0.02f);

    ASSERT_TRUE(bot->finished());
    ASSERT_EQ(bot->results().size(), 1u) << Describe(bot->results());
    EXPECT_EQ(bot->results()[0].outcome, "dead");
    EXPECT_TRUE(bot->sawSecondChance());
    EXPECT_TRUE(bot->sawGameOver());
    ASSERT_NE(PlayerData::instance(), nullptr);
    const auto& scores = PlayerData::instance()->highscores;
    EXPECT_TRUE(std::any_of(scores.begin(), scores.end(), [](const HighscoreEntry& e) {
        return e.name == "Tester";
    })) << "the run is filed under the typed name";
}

constexpr int kLastLevel = 30;  // the main scene's LastLevelIDNumber

// Every level of the game, one test each so that they run side by side: the bot starts on it
// from a launch, as a player whose stored level it is, and completes it.
class BotCompletesTheLevel : public testing::TestWithParam<int> {};

TEST_P(BotCompletesTheLevel, FromALaunch) {
    const int level = GetParam();
    ::testing_support::TempFolder data;
    ::testing_support::PlayedGame game(data.path());
    ASSERT_TRUE(game.LaunchAtLevel(level));
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    bot->firstLevel = bot->lastLevel = level;
    bot->frameLimit = 4000;
    ASSERT_TRUE(game.RunUntil([&] { return bot->finished(); }, 6000));
    ASSERT_EQ(bot->results().size(), 1u) << Describe(bot->results());
    const Bot::Result& r = bot->results()[0];
    EXPECT_EQ(r.level, level);
    EXPECT_EQ(r.outcome, "complete") << "after " << r.frames << " frames";
    EXPECT_GE(r.multiplier, 1);
    EXPECT_EQ(game.prefs().GetInt("levelId"), level + 1);
    ASSERT_NE(PlayerData::instance(), nullptr);
    EXPECT_GT(PlayerData::instance()->coins, 0) << "the coins stand in the vehicle's lane";
    EXPECT_GT(PlayerData::instance()->premium, 0);
}

// Under the sanitizers a level costs several times as much: there a few of them play, the first
// and the last, the short ones between and the first level of the group of six enemies (the
// rounds below and the shooting tests play more of the others there).
std::vector<int> LevelsPlayed() {
    if (::testing_support::kSanitized) return {1, 5, 8, 11, 14, 30};
    std::vector<int> all;
    for (int level = 1; level <= kLastLevel; ++level) all.push_back(level);
    return all;
}

INSTANTIATE_TEST_SUITE_P(Level, BotCompletesTheLevel, testing::ValuesIn(LevelsPlayed()),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::to_string(p.param);
                         });

// The last two levels in order through the level-complete screen's "Next", and after the last
// one the next control goes back ten levels, to level 20.
TEST(BotRound, PlaysTheLastTwoLevelsAndGoesBackTenLevels) {
    // Two of the longest levels; their wrap is played in the debug build.
    if (::testing_support::kSanitized) GTEST_SKIP() << "played in the debug build";
    ::testing_support::TempFolder data;
    ::testing_support::PlayedGame game(data.path());
    ASSERT_TRUE(game.LaunchAtLevel(kLastLevel - 1));
    game.Frames(2);
    ASSERT_NE(engine::FindObjectOfType<Menu>(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<Menu>()->LastLevelIDNumber, kLastLevel);
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    bot->firstLevel = kLastLevel - 1;
    bot->lastLevel = kLastLevel;
    bot->frameLimit = 4000;
    ASSERT_TRUE(game.RunUntil([&] { return bot->finished(); }, 9000));
    ASSERT_EQ(bot->results().size(), 2u) << Describe(bot->results());
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(bot->results()[n].level, kLastLevel - 1 + n);
        EXPECT_EQ(bot->results()[n].outcome, "complete");
    }
    EXPECT_EQ(game.prefs().GetInt("levelId"), kLastLevel + 1);
    ASSERT_TRUE(game.Press("Next"));
    ASSERT_TRUE(game.RunUntil(
        [&] {
            for (engine::Scene* scene : engine::GetScenes().loadedScenes())
                if (scene->name() == "level" + std::to_string(kLastLevel - 10)) return true;
            return false;
        },
        300));
    EXPECT_EQ(game.prefs().GetInt("levelId"), kLastLevel - 10);
    for (engine::Scene* scene : engine::GetScenes().loadedScenes())
        EXPECT_NE(scene->name(), "level" + std::to_string(kLastLevel)) << "it is unloaded";
}

// Level 14's group of six comes out of the pools its own level registered, when two shooting
// levels went before it in the same launch and their pools went with their scenes. Levels 12 and
// 13 end soon after play begins, as their finish would end them: only the coming and going
// of their pools matters here.
TEST(BotRound, LevelFourteensGroupComesOutAfterTwoShootingLevels) {
    ::testing_support::TempFolder data;
    ::testing_support::PlayedGame game(data.path());
    ASSERT_TRUE(game.LaunchAtLevel(12));
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    bot->firstLevel = 12;
    bot->lastLevel = 14;
    bot->frameLimit = 4000;
    int inPlay = 0;  // frames of the level in play, which the bot sees after a frame or two
    ASSERT_TRUE(game.RunUntil(
        [&] {
            inPlay = game.prefs().GetInt("IsStart") == 1 ? inPlay + 1 : 0;
            if (inPlay > 30 && game.prefs().GetInt("levelId") < 14) {
                game.prefs().SetInt("IsStart", 0);
                game.prefs().SetInt("xScore", 1);
                game.prefs().SetInt("LevelComplete", 1);
            }
            return bot->finished();
        },
        6000));
    ASSERT_EQ(bot->results().size(), 3u) << Describe(bot->results());
    EXPECT_EQ(bot->results()[2].level, 14);
    EXPECT_EQ(bot->results()[2].outcome, "complete");
    auto* group = engine::FindObjectOfType<RemainingSpawnEnemy>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->RemainingEnemyToSpawn, 6);
    EXPECT_EQ(group->CurrentSpawned, 6) << "the registry lost level 14's pools";
    EXPECT_FALSE(ObjectPool2::SharedInstance5.empty());
    for (const auto& pool : ObjectPool2::SharedInstance5) {
        ASSERT_NE(pool.Get(), nullptr) << "a pool of an unloaded level stayed registered";
        EXPECT_EQ(pool->gameObject().scene()->name(), "level14");
    }
}

// Samples of the lower screen, where the course runs under the vehicle, that pass the test.
int CountBelowTheVehicle(const engine::Image& image, bool (*matches)(int r, int g, int b)) {
    int count = 0;
    for (int y = image.height * 5 / 8; y < image.height; y += 8) {
        for (int x = 0; x < image.width; x += 8) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            count += matches(p[0], p[1], p[2]) ? 1 : 0;
        }
    }
    return count;
}

// The shipped content with level 1 replaced by a short course whose long gap starts just ahead
// of the vehicle: a window runs in real time, and its bridge is in view from the first second
// of play to the fifth; play begins after the loadout and the run's countdown of 3.3 seconds,
// so frame 330 falls within it at any rate from 40 to 60 frames a second.
std::filesystem::path ContentWithAShortLevelOne(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::path content = folder / "content";
    fs::path shipped = GRIMBLE_CONTENT_DIR;
    fs::create_directories(content / "scenes");
    // Not the kept navigation meshes either: the tool bakes this content's own.
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "scenes" && entry.path().filename() != "nav")
            fs::create_symlink(entry.path(), content / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(shipped / "scenes"))
        if (entry.path().filename() != "level1.json")
            fs::create_symlink(entry.path(), content / "scenes" / entry.path().filename());
    fs::create_directories(folder / "designs");
    fs::create_symlink(shipped / "levels" / "kit.json", folder / "designs" / "kit.json");
    std::ofstream(folder / "designs" / "level1.json") << R"({"stock": 14, "maximumBlocks": 14,
              "course": [{"road": 7}, {"gap": 12}, {"road": 30}, {"finish": 1}]})";
    std::string build = std::string(GRIMBLE_LEVELS_BINARY) + " build " +
                        (folder / "designs").string() + " " + (content / "scenes").string() +
                        " >/dev/null";
    return std::system(build.c_str()) == 0 ? content : fs::path();
}

// In the window the bot holds a bridge of pieces over the gap: the warm wood of the pieces
// shows below the vehicle, where without a bridge only road and hazard floor would be.
TEST(BotWindow, BuildsTheBridgeOverTheGap) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ::testing_support::TempFolder folder;
    std::filesystem::path content = ContentWithAShortLevelOne(folder.path());
    ASSERT_FALSE(content.empty());
    std::filesystem::path png = folder.path() / "bridge.png";
    auto run = ::testing_support::RunUnderXvfb(
        std::string(GRIMBLE_BINARY) + " --content " + content.string() + " --data-dir " +
        folder.path().string() + " --bot --level 1 --fixed-step --screenshot " + png.string() +
        " --at-frame 330");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    auto image = engine::LoadImageFile(png, &error);
    ASSERT_TRUE(image) << error;
    int wood = CountBelowTheVehicle(*image, [](int r, int g, int b) {
        return r > 170 && g > 110 && g < 190 && b < 110 && r > g + 30;
    });
    EXPECT_GT(wood, 40) << "bridge pieces below the vehicle; without them there are none";
}

}  // namespace
}  // namespace game
