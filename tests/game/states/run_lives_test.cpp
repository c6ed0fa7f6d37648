// A run's hearts, its second chance and the screens after a death, played as a person plays:
// the finger presses the controls, and the level is driven without a bridge where the test
// wants a fall.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_input.h"
#include "game/level/Menu.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameManager.h"
#include "game/states/GameOverState.h"
#include "game/states/GameState.h"
#include "game/ui/HighscoreUI.h"
#include "game/ui/Leaderboard.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

CharacterInputController& Runner() {
    return *TrackManager::instance()->characterController.Get();
}

engine::GameObject& Vehicle() {
    return *engine::FindWithTag("Player1");
}

int WhiteHearts() {
    GameState* run = engine::FindObjectOfType<GameState>(true);
    engine::GameObject* hearts = run->lifeRectTransform.Get();
    int white = 0;
    for (int i = 0; i < hearts->childCount(); ++i) {
        auto* image = hearts->GetChild(i)->GetComponent<engine::ui::Image>();
        if (image && image->color == engine::Color::White()) ++white;
    }
    return white;
}

bool Top(std::string_view state) {
    AState* top = GameManager::instance()->topState();
    return top && top->GetName() == state;
}

class RunLivesTest : public testing::Test {
  protected:
    void StartRun(int premium) {
        ASSERT_TRUE(game.Launch("main", [premium](PlayerData& p) { p.premium = premium; }));
        ASSERT_TRUE(game.Press("Drive!"));
        coinsBefore = PlayerData::instance()->coins;
        ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
        menu = engine::FindObjectOfType<Menu>();
    }

    // Drives on without building until the runner has lives left.
    void FallTo(int lives) {
        ASSERT_TRUE(game.RunUntil([&] { return Runner().currentLife() <= lives; }, 2000));
    }

    ::testing_support::TempFolder data;
    PlayedGame game{data.path()};
    Menu* menu = nullptr;
    int coinsBefore = 0;  // the record's when the run was asked for
};

TEST_F(RunLivesTest, AFallCostsAHeartAndTheVehicleDrivesOnFromTheRoadBeforeTheGap) {
    StartRun(0);
    EXPECT_EQ(WhiteHearts(), 3);
    int stock = game.prefs().GetInt("PlatformsNumber");
    FallTo(2);
    game.Frames(5);
    EXPECT_GT(Vehicle().transform().position().y, 0.0f);
    EXPECT_EQ(game.prefs().GetInt("IsStart"), 1);
    EXPECT_EQ(game.prefs().GetInt("PlatformsNumber"), stock);
    EXPECT_FALSE(PlayedGame::Shown(menu->GameOver));
    EXPECT_EQ(WhiteHearts(), 2);

    FallTo(1);
    game.Frames(5);
    EXPECT_EQ(WhiteHearts(), 1);
    EXPECT_GT(Vehicle().transform().position().y, 0.0f);

    // The last heart: the level's death screen, then the run's second chance over it alone.
    FallTo(0);
    ASSERT_TRUE(game.RunUntil([&] { return PlayedGame::Shown(menu->GameOver); }, 200));
    EXPECT_EQ(PlayedGame::Control("Retry"), nullptr);
    ASSERT_TRUE(game.Press("No thanks"));
    EXPECT_FALSE(PlayedGame::Shown(menu->GameOver));
    ASSERT_TRUE(game.RunUntil([] { return Top("GameOver"); }, 60));
    ASSERT_TRUE(game.Press("Run again"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    EXPECT_FALSE(PlayedGame::Shown(menu->StartMenu));
    EXPECT_EQ(WhiteHearts(), 3);
    EXPECT_EQ(Runner().currentLife(), 3);
}

TEST_F(RunLivesTest, TheSecondChancePutsTheVehicleBackAndTheNextDeathEndsTheRun) {
    StartRun(10);
    GameState* run = engine::FindObjectOfType<GameState>(true);
    FallTo(0);
    // The run counts every coin the record got since it was asked for.
    int coins = Runner().coins();
    EXPECT_GT(coins, 0);
    EXPECT_EQ(PlayerData::instance()->coins - coinsBefore, coins);
    ASSERT_TRUE(game.Press("Continue for 3 premium"));
    EXPECT_EQ(PlayerData::instance()->premium, 7);
    game.Frames(2);
    EXPECT_FALSE(PlayedGame::Shown(menu->GameOver));
    EXPECT_EQ(game.prefs().GetInt("Dead"), 0);
    EXPECT_EQ(game.prefs().GetInt("Deads"), 0);
    EXPECT_FLOAT_EQ(engine::GetTime().timeScale(), 1.0f);
    EXPECT_GT(Vehicle().transform().position().y, 0.0f);
    EXPECT_GT(game.prefs().GetInt("PlatformsNumber"), 0);
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    EXPECT_EQ(WhiteHearts(), 1);
    game.Frames(2);
    EXPECT_GE(Runner().coins(), coins);  // the run goes on counting from where it fell
    EXPECT_EQ(run->coinText->text, std::to_string(Runner().coins()));
    EXPECT_EQ(PlayerData::instance()->coins - coinsBefore, Runner().coins());

    // One fall more ends the run: no second popup, straight to the game over.
    FallTo(0);
    ASSERT_TRUE(game.RunUntil([] { return Top("GameOver"); }, 400));
    EXPECT_EQ(PlayedGame::Control("Continue for 3 premium"), nullptr);
}

TEST_F(RunLivesTest, AfterTheSecondChanceTheBridgeStillReachesTheFinish) {
    StartRun(3);
    FallTo(0);
    ASSERT_TRUE(game.Press("Continue for 3 premium"));
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    game.DriveToResult(true);
    EXPECT_TRUE(PlayedGame::Shown(menu->LevelComplete));
    EXPECT_EQ(PlayerData::instance()->premium, Runner().premium());  // only what it picked up
}

TEST_F(RunLivesTest, WithoutThreePremiumTheSecondChanceIsShownDisabled) {
    StartRun(2);
    FallTo(0);
    ASSERT_TRUE(game.RunUntil([] { return PlayedGame::Control("No thanks") != nullptr; }, 400));
    engine::ui::Button* paid = PlayedGame::Control("Continue for 3 premium");
    ASSERT_NE(paid, nullptr);
    EXPECT_FALSE(paid->interactable);
    EXPECT_LT(paid->caption()->color.a, 1.0f);
    EXPECT_TRUE(game.Press("Continue for 3 premium"));
    game.Frames(5);
    EXPECT_EQ(PlayerData::instance()->premium, 2);
    EXPECT_NE(PlayedGame::Control("No thanks"), nullptr);
}

// The name box of the game over as a fast typist meets it: the old name wiped and a new one
// typed within one frame, every key counted in its order; "Run again" files the run under it.
TEST_F(RunLivesTest, ANameTypedFastIsFiledAsTyped) {
    StartRun(0);
    FallTo(0);
    ASSERT_TRUE(game.Press("No thanks"));
    ASSERT_TRUE(game.RunUntil([] { return Top("GameOver"); }, 60));
    GameOverState* over = engine::FindObjectOfType<GameOverState>(true);
    engine::ui::TextInput* box = over->miniLeaderboard->playerEntry->inputName.Get();
    ASSERT_NE(box, nullptr);
    engine::ui::ScreenRect rect = box->GetComponent<engine::ui::RectTransform>()->screenRect();
    game.TapAt({rect.max.x - 4.0f, rect.center().y});  // the caret at the end of the name
    ASSERT_TRUE(box->isFocused());
    engine::Input& keys = engine::GetInput();
    for (size_t i = 0; i < box->text.size(); ++i) {
        keys.InjectKey(engine::Key::Backspace, true);
        keys.InjectKey(engine::Key::Backspace, false);
    }
    for (const char* letter : {"Z", "e", "d", "d"}) keys.InjectText(letter);
    keys.InjectKey(engine::Key::Backspace, true);
    keys.InjectKey(engine::Key::Backspace, false);
    game.Frames(1);
    EXPECT_EQ(box->text, "Zed");
    ASSERT_TRUE(game.Press("Run again"));
    ASSERT_FALSE(PlayerData::instance()->highscores.empty());
    EXPECT_EQ(PlayerData::instance()->highscores.front().name, "Zed");
}

// Every run counts from nothing, whatever ended the one before, and each is filed under its
// own score.
TEST_F(RunLivesTest, ScoresAndDistancesStartAgainAfterEveryDeath) {
    StartRun(0);
    GameState* run = engine::FindObjectOfType<GameState>(true);
    std::vector<int> filed;
    for (int death = 0; death < 2; ++death) {
        FallTo(0);
        ASSERT_TRUE(game.Press("No thanks"));
        ASSERT_TRUE(game.RunUntil([] { return Top("GameOver"); }, 60));
        EXPECT_FALSE(TrackManager::instance()->isMoving());
        filed.push_back(TrackManager::instance()->score());
        ASSERT_TRUE(game.Press("Run again"));
        ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
        game.Frames(20);
        float before = TrackManager::instance()->worldDistance();
        int score = TrackManager::instance()->score();
        EXPECT_LT(score, filed.back());
        game.Frames(30);
        EXPECT_GT(TrackManager::instance()->worldDistance(), before + 1.0f);
        EXPECT_GT(TrackManager::instance()->score(), score);
        // The display shows the score of the frame before at most.
        EXPECT_NEAR(std::stoi(run->scoreText->text), TrackManager::instance()->score(), 2);
    }
    const std::vector<HighscoreEntry>& table = PlayerData::instance()->highscores;
    ASSERT_EQ(table.size(), 2u);
    for (const HighscoreEntry& entry : table) {
        EXPECT_FALSE(entry.name.empty());
        EXPECT_GT(entry.score, 0);
    }
    EXPECT_EQ(table[0].score + table[1].score, filed[0] + filed[1]);
}

// Level 1's first-time hint is due ten seconds into play. A run whose last heart goes sooner
// shows "You fell!", the second chance and its countdown without it; play going on shows it.
TEST_F(RunLivesTest, TheFirstTimeHintStandsOverPlayOnly) {
    StartRun(10);
    engine::GameObject* hint = engine::FindWithTag("FTUE");
    ASSERT_NE(hint, nullptr);
    ASSERT_GT(hint->childCount(), 0);
    engine::GameObject* line = hint->GetChild(0);
    GameState* run = engine::FindObjectOfType<GameState>(true);
    const float start = engine::GetTime().time();
    int overDeath = 0;  // frames with the hint over a death's screens
    auto look = [&] {
        bool death = PlayedGame::Shown(menu->GameOver) || PlayedGame::Shown(run->gameOverPopup) ||
                     game.prefs().GetInt("IsStart") != 1;
        overDeath += death && line->activeInHierarchy() ? 1 : 0;
    };
    auto watch = [&](const std::function<bool()>& done, int frames) {
        return game.RunUntil(
            [&] {
                look();
                return done();
            },
            frames);
    };
    ASSERT_TRUE(watch([] { return Runner().currentLife() == 0; }, 2000));
    ASSERT_LT(engine::GetTime().time() - start, 10.0f) << "the last fall comes before the hint";
    ASSERT_TRUE(
        watch([] { return PlayedGame::Control("Continue for 3 premium") != nullptr; }, 400));
    watch([] { return false; }, 60);
    ASSERT_GT(engine::GetTime().time() - start, 10.0f);
    ASSERT_TRUE(game.Press("Continue for 3 premium"));
    ASSERT_TRUE(watch([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    EXPECT_EQ(overDeath, 0);
    game.Frames(2);
    EXPECT_TRUE(line->activeInHierarchy()) << "play goes on, and the hint is due";
}

}  // namespace
}  // namespace game
