// The level flow's results: the completion arithmetic and labels, the run order against the
// vehicle, the wrap after the last level, testing mode, the retry's unload and reload, the
// death screen and the doubled reward; the level scenes are real scenes by build index.
#include <gtest/gtest.h>

#include "game/level/Menu.h"
#include "game/services/OrrinAds.h"
#include "game/shell/GameEvents.h"
#include "game/shell/StartUp.h"
#include "tests/game/level/level_fixture.h"

namespace game {
namespace {

// Takes the menu through finish, death, retry and reward by writing preference keys, stepping
// frames and reading back labels, panels and loaded scenes. The tests call PlayLevel before they
// touch the menu: it stores the level, loads its scene beside the main one, builds the menu and
// starts play. Finish then raises LevelComplete with a multiplier for one step. Since the keys
// carry the state between menu and vehicle, a key set before PlayLevel, such as Score, is what the
// menu begins with.
constexpr int kLastLevel = 11;

class MenuResultsTest : public testing_support::LevelFixture {
  protected:
    void AddContent() override {
        // The main scene is added ahead of the levels, which follow in number order, so that a
        // level's number is also its build index. PlayLevel and Loaded both pass the number as the
        // index.
        AddObjects("main", {{{"name", "MainRoot"}}});
        for (int level = 1; level <= kLastLevel; ++level) {
            AddObjects("level" + std::to_string(level),
                       {{{"name", "Course" + std::to_string(level)}}});
        }
    }

    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_NE(scenes().LoadNow("main", engine::LoadSceneMode::Additive), nullptr);
    }

    // The menu in play on a level whose scene is loaded next to the main one.
    void PlayLevel(int level, bool testing = false) {
        // The level is stored before the menu exists, because the menu reads it at its start.
        engine().prefs().SetInt("levelId", level);
        scenes().LoadScene(level, engine::LoadSceneMode::Additive);
        RunFrames(1);
        engine::GameObject* object = engine::CreateObject("Menu");
        menu = object->AddComponent<Menu>();
        if (testing) {
            engine().prefs().SetInt("DataSetted", 1);  // a later run: the level is kept
            startUp = engine::CreateObject("StartUp")->AddComponent<StartUp>();
            startUp->TestingMode = true;
            menu->StartUpScript = startUp;
        }
        for (auto* panel : {&menu->StartMenu, &menu->InGame, &menu->LevelComplete, &menu->GameOver,
                            &menu->PauseGameObject, &menu->GameName}) {
            *panel = engine::CreateObject("Panel");
            // The loop holds pointers to the menu's fields, so this comparison is true for the
            // StartMenu field alone and the other panels begin hidden.
            panel->Get()->SetActive(panel == &menu->StartMenu);
        }
        for (auto* label :
             {&menu->RealScore, &menu->CoinScore, &menu->PremiumScore, &menu->xscore, &menu->score,
              &menu->LevelNow, &menu->LevelNext, &menu->InGameLevelNow, &menu->InGameLevelNext}) {
            *label = engine::CreateObject("Label")->AddComponent<engine::ui::Text>();
        }
        menu->trackManager = track;
        // The track and the last level are set before the frame that starts the menu, and play is
        // pressed only after that frame.
        menu->LastLevelIDNumber = kLastLevel;
        RunFrames(1);
        menu->OnClick_Play();
    }

    // Plays the part of a finished run. Both keys are written before the single step of 0.02 s, so
    // the menu finds the multiplier in place when it sees LevelComplete.
    void Finish(int multiplier) {
        engine().prefs().SetInt("xScore", multiplier);
        engine().prefs().SetInt("LevelComplete", 1);
        Frames(1, 0.02f);
    }

    static std::string Text(engine::Handle<engine::ui::Text>& label) { return label.Get()->text; }
    // False both for a scene that is not there and for one not yet loaded, so a check that a level
    // is gone passes either way.
    bool Loaded(int level) {
        engine::Scene* scene = scenes().GetSceneByBuildIndex(level);
        return scene && scene->isLoaded();
    }

    Menu* menu = nullptr;
    StartUp* startUp = nullptr;
};

TEST_F(MenuResultsTest, CompletionMultipliesTheRunAndAdvancesTheLevel) {
    engine().prefs().SetInt("Score", 100);
    PlayLevel(3);
    track->SetScore(120);
    track->StopMove();
    engine().prefs().SetInt("IsStart", 0);
    Finish(4);
    engine::PreferenceStore& p = engine().prefs();
    EXPECT_EQ(Text(menu->RealScore), "Total score: 480");
    // The run's 120 times the multiplier of 4 is 480, and the product is written back to the track
    // as well as shown.
    EXPECT_EQ(track->score(), 480);
    EXPECT_FALSE(track->isMoving());
    // The stored Score is a separate sum from the run's: it gains 50 for each step of the
    // multiplier, so 100 + 4 × 50 = 300. The ×2 finish in the next test gives 0 + 100 in the same
    // way.
    EXPECT_EQ(p.GetInt("Score"), 300);
    EXPECT_EQ(Text(menu->xscore), "x4");
    EXPECT_EQ(Text(menu->score), "Total score: 300");
    // Level 3 is done, so the labels name the level to come and the one after it. The stored
    // levelId is already 4 here, before Next is pressed.
    EXPECT_EQ(Text(menu->LevelNow), "4");
    EXPECT_EQ(Text(menu->LevelNext), "5");
    EXPECT_EQ(p.GetInt("levelId"), 4);
    EXPECT_EQ(p.GetInt("gamesPlayed"), 1);
    EXPECT_TRUE(menu->LevelComplete.Get()->activeSelf());
    EXPECT_FALSE(menu->InGame.Get()->activeSelf());
    EXPECT_EQ(Text(menu->CoinScore), "Total Coins: 0");
    menu->OnClick_Next();
    RunFrames(3);
    EXPECT_FALSE(Loaded(3));
    EXPECT_TRUE(Loaded(4));
    EXPECT_TRUE(menu->StartMenu.Get()->activeSelf());
    EXPECT_EQ(controller->gameObject().scene(), scenes().GetSceneByName("Main"));
}

TEST_F(MenuResultsTest, TheMenuSeesTheFinishBeforeTheVehicleClearsIt) {
    PlayLevel(2);
    Finish(2);  // the vehicle was created before the menu, yet the menu runs first
    EXPECT_TRUE(menu->LevelComplete.Get()->activeSelf());
    // By the end of the step the vehicle has cleared the key. Had it run before the menu, the menu
    // would have read 0 and the completion panel would have stayed hidden.
    EXPECT_EQ(engine().prefs().GetInt("LevelComplete"), 0);
    EXPECT_EQ(engine().prefs().GetInt("Score"), 100);
}

TEST_F(MenuResultsTest, AMultiplierOutsideOneToTenAddsNoLevelScore) {
    engine().prefs().SetInt("Score", 70);
    PlayLevel(2);
    Finish(11);
    EXPECT_EQ(engine().prefs().GetInt("Score"), 70);
    // The label does not fall back on the stored 70: with a multiplier of 11 it reads 0 while the
    // key keeps its value.
    EXPECT_EQ(Text(menu->score), "Total score: 0");
}

TEST_F(MenuResultsTest, AfterTheLastLevelPlayGoesBackTenLevels) {
    PlayLevel(kLastLevel);
    Frames(1, 0.02f);
    EXPECT_EQ(Text(menu->InGameLevelNow), std::to_string(kLastLevel));
    EXPECT_EQ(Text(menu->InGameLevelNext), "1");
    Finish(1);
    // The stored level runs one past the end, to 12, and stays there until Next turns it into 1.
    // The labels wrap at once and already show 1 and 2.
    EXPECT_EQ(engine().prefs().GetInt("levelId"), kLastLevel + 1);
    EXPECT_EQ(Text(menu->LevelNow), "1");
    EXPECT_EQ(Text(menu->LevelNext), "2");
    menu->OnClick_Next();
    RunFrames(3);
    EXPECT_EQ(engine().prefs().GetInt("levelId"), 1);
    EXPECT_FALSE(Loaded(kLastLevel));
    EXPECT_TRUE(Loaded(1));
    menu->OnClick_Play();
    Frames(1, 0.02f);
    EXPECT_EQ(Text(menu->InGameLevelNow), "1");
    EXPECT_EQ(Text(menu->InGameLevelNext), "2");
}

// The level before the last goes on to the last, and the one after that is the wrap.
TEST_F(MenuResultsTest, TheLevelBeforeTheLastShowsTheWrapAsTheOneAfter) {
    PlayLevel(kLastLevel - 1);
    Finish(1);
    EXPECT_EQ(Text(menu->LevelNow), std::to_string(kLastLevel));
    EXPECT_EQ(Text(menu->LevelNext), "1");
    menu->OnClick_Next();
    RunFrames(3);
    EXPECT_TRUE(Loaded(kLastLevel));
    menu->OnClick_Play();
    Frames(1, 0.02f);
    EXPECT_EQ(Text(menu->InGameLevelNow), std::to_string(kLastLevel));
    EXPECT_EQ(Text(menu->InGameLevelNext), "1");
}

TEST_F(MenuResultsTest, TestingModeReplaysTheSameLevel) {
    PlayLevel(7, true);
    Finish(2);
    EXPECT_EQ(engine().prefs().GetInt("levelId"), 7);
    EXPECT_EQ(Text(menu->LevelNow), "7");
    // Both labels name level 7, as the level to come is the one just played and the stored levelId
    // does not advance.
    EXPECT_EQ(Text(menu->LevelNext), "7");
    menu->OnClick_Next();
    RunFrames(3);
    EXPECT_TRUE(Loaded(7));
    EXPECT_EQ(engine().prefs().GetInt("levelId"), 7);
}

TEST_F(MenuResultsTest, DyingAndRetryingReloadsTheSameLevel) {
    PlayLevel(5);
    // Deads is the key the vehicle takes; it raises Dead for the menu, which is why two steps are
    // needed. Both keys are back at 0 once the panel shows.
    engine().prefs().SetInt("Deads", 1);
    Frames(2, 0.02f);  // the vehicle declares the death, the menu shows it in the next step
    EXPECT_TRUE(menu->GameOver.Get()->activeSelf());
    EXPECT_EQ(engine().prefs().GetInt("Dead"), 0);
    EXPECT_EQ(engine().prefs().GetInt("Deads"), 0);
    EXPECT_EQ(engine().prefs().GetInt("gamesPlayed"), 1);
    // The handle turns null when its object is destroyed. That tells a true reload from a level
    // that merely stayed loaded: afterwards this Course5 must be gone while another one is found
    // by name.
    engine::Handle<engine::GameObject> before(engine::FindObject("Course5"));
    ASSERT_NE(before.Get(), nullptr);
    ASSERT_NE(scenes().GetSceneByBuildIndex(5), nullptr);
    // Errors logged earlier are counted first, so only those raised by the restart itself can fail
    // the test.
    int errors = log_.Count(engine::LogLevel::Error);
    GameEvents::RestartGame();  // the game-over state's run again
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), errors);
    RunFrames(10);
    EXPECT_EQ(before.Get(), nullptr);
    EXPECT_TRUE(Loaded(5));
    EXPECT_NE(engine::FindObject("Course5"), nullptr);
    EXPECT_EQ(engine().prefs().GetInt("IsStart"), 0);
    EXPECT_TRUE(menu->StartMenu.Get()->activeSelf());
    EXPECT_FALSE(menu->GameOver.Get()->activeSelf());
}

TEST_F(MenuResultsTest, TheDoubledRewardAddsTheRunsTakeAgainAndSaves) {
    PlayLevel(2);
    // The run's take is added to the totals once more: 112 + 12 = 124 coins and 3 + 1 = 4 premium.
    // The controller's own counts double, to 24 and 2.
    PlayerData::instance()->coins = 112;
    PlayerData::instance()->premium = 3;
    controller->m_Coins = 12;
    controller->m_Premium = 1;
    Finish(1);
    menu->RewardDoubled();
    EXPECT_EQ(PlayerData::instance()->coins, 124);
    EXPECT_EQ(PlayerData::instance()->premium, 4);
    EXPECT_EQ(controller->m_Coins, 24);
    EXPECT_EQ(controller->m_Premium, 2);
    EXPECT_EQ(Text(menu->CoinScore), "Total Coins: 124");
    EXPECT_EQ(Text(menu->PremiumScore), "Total Premium: 4");
    // Dropping the data and creating it again forces a read from the save, so 124 afterwards shows
    // that the reward was written out and not only held in memory.
    DropPlayerDataForTesting();
    PlayerData::Create();
    EXPECT_EQ(PlayerData::instance()->coins, 124);
}

TEST_F(MenuResultsTest, DeathsAskForAnInterstitialAtEveryThirdCountFromSeven) {
    PlayLevel(2);
    menu->gameObject().AddComponent<OrrinAds>();
    RunFrames(1);
    menu->orrinads = menu->gameObject().GetComponent<OrrinAds>();
    // From 7 on, a count asks when it is 7 plus a multiple of 3: 7, 10 and 13 do, while 8 and 9 do
    // not. Below 7 nothing is asked, not even at 0 or 6.
    const std::pair<int, bool> cases[] = {{0, false}, {6, false}, {7, true}, {8, false},
                                          {9, false}, {10, true}, {13, true}};
    for (auto [count, asked] : cases) {
        menu->InGame.Get()->SetActive(true);
        menu->gamesPlayed = count;
        // Cleared for each case, or the request logged at 7 would still be found at 8.
        log_.Clear();
        engine().prefs().SetInt("Dead", 1);
        Frames(1, 0.02f);
        EXPECT_TRUE(menu->GameOver.Get()->activeSelf());
        // The request is seen only through the log, by the placement name in an info line.
        EXPECT_EQ(log_.Contains(engine::LogLevel::Info, "Interstitial_Android"), asked) << count;
    }
}

}  // namespace
}  // namespace game
