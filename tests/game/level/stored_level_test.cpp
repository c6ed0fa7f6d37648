// The stored level after the last one, or below the first, as a launch and a level-complete
// screen meet it: the game plays a level (one main scene beside one level scene) and the
// loadout's "Drive!" starts a run there, instead of adding the main scene again every frame.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/level/Menu.h"
#include "game/util/Bot.h"
#include "support/case_names.h"
#include "support/played_game.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"

namespace game {
namespace {

int Loaded(const char* name) {
    int count = 0;
    for (engine::Scene* scene : engine::GetScenes().loadedScenes())
        if (scene->name() == name) ++count;
    return count;
}

struct StoredLevelCase {
    int stored;
    int played;
};

class StoredLevelTest : public testing::TestWithParam<StoredLevelCase> {};

TEST_P(StoredLevelTest, ALaunchPlaysALevelWithOneMainScene) {
    ::testing_support::TempFolder data;
    ::testing_support::PlayedGame game(data.path());
    engine::LogCapture log;
    ASSERT_TRUE(game.LaunchAtLevel(GetParam().stored));
    game.Frames(30);
    EXPECT_EQ(Loaded("main"), 1);
    EXPECT_EQ(Loaded(("level" + std::to_string(GetParam().played)).c_str()), 1);
    EXPECT_EQ(game.prefs().GetInt("levelId"), GetParam().played);
    int told = 0;
    for (const engine::LogLine& line : log.lines())
        if (line.message.find("is not a level") != std::string::npos) ++told;
    EXPECT_EQ(told, 1);

    ASSERT_TRUE(game.Press("Drive!"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    EXPECT_EQ(engine::FindObjectOfType<Menu>()->levelId, GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(PastTheLastAndBelowTheFirst, StoredLevelTest,
                         testing::Values(StoredLevelCase{31, 20}, StoredLevelCase{40, 20},
                                         StoredLevelCase{0, 1}, StoredLevelCase{-3, 1}),
                         [](const testing::TestParamInfo<StoredLevelCase>& p) {
                             using ::testing_support::CaseNumber;
                             return "Stored" + CaseNumber(p.param.stored) + "Plays" +
                                    CaseNumber(p.param.played);
                         });

// Completing the last level stores the one after it. The level-complete screen names the levels
// that will really be played (the wrap, then the one after it), and both ways on from it, its
// "Next" and the retry the game's restart event asks for, play that level, not a scene that is
// none; the run's own display then names the same two.
class AfterTheLastLevel : public testing::TestWithParam<bool> {};

TEST_P(AfterTheLastLevel, TheCompleteScreenNamesTheLevelThatIsPlayed) {
    const bool next = GetParam();
    if (next && ::testing_support::kSanitized) GTEST_SKIP() << "a whole level played";
    ::testing_support::TempFolder data;
    ::testing_support::PlayedGame game(data.path());
    ASSERT_TRUE(game.LaunchAtLevel(30));
    Bot* bot = engine::CreateObject("Bot")->AddComponent<Bot>();
    bot->firstLevel = bot->lastLevel = 30;
    ASSERT_TRUE(game.RunUntil([&] { return bot->finished(); }, 8000));
    ASSERT_FALSE(bot->results().empty());
    EXPECT_EQ(bot->results()[0].outcome, "complete");
    Menu* menu = engine::FindObjectOfType<Menu>();
    ASSERT_TRUE(::testing_support::PlayedGame::Shown(menu->LevelComplete));
    EXPECT_EQ(game.prefs().GetInt("levelId"), 31);
    EXPECT_EQ(menu->LevelNow->text, "20");
    EXPECT_EQ(menu->LevelNext->text, "21");

    if (next)
        ASSERT_TRUE(game.Press("Next"));
    else
        GameEvents::RestartGame();
    game.Frames(30);
    EXPECT_EQ(game.prefs().GetInt("levelId"), 20);
    EXPECT_EQ(Loaded("main"), 1);
    EXPECT_EQ(Loaded("level20"), 1);
    EXPECT_EQ(Loaded("level30"), 0);
    ASSERT_TRUE(game.Press("Play"));
    ASSERT_TRUE(
        game.RunUntil([&] { return ::testing_support::PlayedGame::Shown(menu->InGame); }, 600));
    game.Frames(2);
    EXPECT_EQ(menu->InGameLevelNow->text, "20");
    EXPECT_EQ(menu->InGameLevelNext->text, "21");
}

INSTANTIATE_TEST_SUITE_P(NextOrRetry, AfterTheLastLevel, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("Next") : std::string("Retry");
                         });

}  // namespace
}  // namespace game
