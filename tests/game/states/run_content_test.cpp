// The run state and the power-ups as the game ships them: the main scene's run state has its
// whole display, the catalogue lists the four power-ups with their faces, and a run entered
// there loads the character, counts down, starts the level's play, pauses on its button, and
// at the death offers the second chance, whose refusal ends the run; Esc pauses and resumes.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_server.h"
#include "game/content/ConsumableDatabase.h"
#include "game/data/PlayerData.h"
#include "game/level/Menu.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameManager.h"
#include "game/states/GameState.h"
#include "support/main_scene_launch.h"
#include "support/temp_folder.h"

namespace game {
namespace {

class RunContentTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        DropConsumableDatabaseForTesting();
        data_ = new ::testing_support::TempFolder();
        ::testing_support::LaunchMainScene(data_->path(), engine_);
    }
    static void TearDownTestSuite() {
        engine_.reset();
        delete data_;
        DropPlayerDataForTesting();
        DropConsumableDatabaseForTesting();
        GameEvents::OnGameOver.RemoveAllListeners();
        GameEvents::OnGameRestart.RemoveAllListeners();
    }
    void SetUp() override {
        ASSERT_NE(engine_, nullptr);
        run = engine::FindObjectOfType<GameState>();
        ASSERT_NE(run, nullptr);
    }

    // As the loadout's run button does; then the countdown runs out and play begins.
    static void EnterTheRunAndPlay() {
        GameManager::instance()->SwitchState("Game");
        TrackManager* track = TrackManager::instance();
        for (int i = 0; i < 30 && track->timeToStart() < 0.0f; ++i) engine_->RunFrame(0.1f);
        for (int i = 0; i < 40 && track->timeToStart() >= 0.0f; ++i) engine_->RunFrame(0.1f);
        engine_->RunFrame(0.1f);
    }

    // A click, as a player's finger gives it, on the middle of a control.
    static void Click(const engine::GameObject& control) {
        auto* rect = control.GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rect, nullptr) << control.name();
        engine::GetInput().InjectMouseMove(rect->screenRect().center());
        engine::GetInput().InjectMouseButton(engine::MouseButton::Left, true);
        engine_->RunFrame(0.02f);
        engine::GetInput().InjectMouseButton(engine::MouseButton::Left, false);
        engine_->RunFrame(0.02f);
    }

    static inline ::testing_support::TempFolder* data_ = nullptr;
    static inline std::unique_ptr<engine::Engine> engine_;
    GameState* run = nullptr;
};

TEST_F(RunContentTest, TheRunStateHasItsWholeDisplayHiddenUntilARun) {
    EXPECT_FALSE(run->canvas->activeSelf());
    const std::pair<const char*, bool> references[] = {
        {"coinText", bool(run->coinText)},
        {"premiumText", bool(run->premiumText)},
        {"scoreText", bool(run->scoreText)},
        {"distanceText", bool(run->distanceText)},
        {"multiplierText", bool(run->multiplierText)},
        {"countdownText", bool(run->countdownText)},
        {"premiumCurrencyOwned", bool(run->premiumCurrencyOwned)},
        {"powerupZone", bool(run->powerupZone)},
        {"pauseMenu", bool(run->pauseMenu)},
        {"wholeUI", bool(run->wholeUI)},
        {"pauseButton", bool(run->pauseButton)},
        {"inventoryIcon", bool(run->inventoryIcon)},
        {"gameOverPopup", bool(run->gameOverPopup)},
        {"premiumForLifeButton", bool(run->premiumForLifeButton)},
        {"adsForLifeButton", bool(run->adsForLifeButton)},
        {"PowerupIconTemplate", bool(run->PowerupIconTemplate)},
        {"gameTheme", bool(run->gameTheme)}};
    for (const auto& [name, set] : references) EXPECT_TRUE(set) << name;
    ASSERT_NE(run->lifeRectTransform.Get(), nullptr);
    EXPECT_EQ(run->lifeRectTransform->childCount(), GameState::k_MaxLives);
}

TEST_F(RunContentTest, TheCatalogueHoldsTheFourPowerups) {
    const std::pair<ConsumableType, const char*> kinds[] = {
        {ConsumableType::COIN_MAG, "Magnet"},
        {ConsumableType::SCORE_MULTIPLAYER, "x2"},
        {ConsumableType::INVINCIBILITY, "Invincible"},
        {ConsumableType::EXTRALIFE, "Life"}};
    for (const auto& [kind, name] : kinds) {
        const Consumable* powerup = ConsumableDatabase::GetConsumbale(kind);
        ASSERT_NE(powerup, nullptr) << name;
        EXPECT_EQ(powerup->GetConsumableName(), name);
        EXPECT_GT(powerup->duration, 0.0f) << name;
        EXPECT_TRUE(powerup->icon) << name;
        if (!powerup->ActivatedParticleReference.empty()) {
            std::string error;
            EXPECT_NE(engine::GetAssets().Load<engine::Template>(
                          powerup->ActivatedParticleReference, &error),
                      nullptr)
                << error;
        }
    }
}

// Runs last: it plays on the suite's one launch.
TEST_F(RunContentTest, ARunCountsDownStartsTheLevelAndPausesOnItsButton) {
    Menu* menu = engine::FindObjectOfType<Menu>();
    ASSERT_NE(menu, nullptr);
    GameManager* manager = GameManager::instance();
    ASSERT_NE(manager->topState(), run);
    manager->SwitchState("Game");  // as the loadout's run button does
    ASSERT_EQ(manager->topState(), run);
    EXPECT_TRUE(run->canvas->activeSelf());
    TrackManager* track = TrackManager::instance();
    for (int i = 0; i < 30 && track->timeToStart() < 0.0f; ++i) engine_->RunFrame(0.1f);
    EXPECT_GT(track->timeToStart(), 0.0f);
    EXPECT_FALSE(menu->InGame->activeSelf());
    engine_->RunFrame(0.1f);
    // The launch's first countdown reads what the run will count with, not a multiplier of 0.
    EXPECT_EQ(run->multiplierText->text, "x 1");
    EXPECT_EQ(run->scoreText->text, "0");
    EXPECT_EQ(run->distanceText->text, "0m");
    for (int i = 0; i < 40 && track->timeToStart() >= 0.0f; ++i) engine_->RunFrame(0.1f);
    engine_->RunFrame(0.1f);
    EXPECT_TRUE(menu->InGame->activeSelf());
    EXPECT_TRUE(track->isMoving());
    EXPECT_EQ(run->countdownText->transform().localScale(), glm::vec3(0.0f));

    Click(*run->pauseButton);
    EXPECT_TRUE(run->pauseMenu->activeSelf());
    EXPECT_EQ(engine::GetTime().timeScale(), 0.0f);
    float distance = track->worldDistance();
    for (int i = 0; i < 10; ++i) engine_->RunFrame(0.1f);
    EXPECT_EQ(track->worldDistance(), distance);
    engine::GameObject* resume = engine::FindObject("GameState/RunCanvas/PauseMenu/Panel/Resume");
    ASSERT_NE(resume, nullptr);
    Click(*resume);
    EXPECT_FALSE(run->pauseMenu->activeSelf());
    EXPECT_EQ(engine::GetTime().timeScale(), 1.0f);
    engine_->RunFrame(0.1f);
    EXPECT_GT(track->worldDistance(), distance);
}

// Esc, or the phone's back key, pauses the run and, from the pause menu, resumes it.
TEST_F(RunContentTest, TheBackKeyPausesTheRunAndResumesIt) {
    GameManager* manager = GameManager::instance();
    if (manager->topState() != run) EnterTheRunAndPlay();
    ASSERT_EQ(manager->topState(), run);
    auto pressBack = [] {
        engine::GetInput().InjectKey(engine::Key::Escape, true);
        engine::GetInput().InjectKey(engine::Key::Escape, false);
        engine_->RunFrame(0.02f);
    };
    pressBack();
    EXPECT_TRUE(run->pauseMenu->activeSelf());
    EXPECT_EQ(engine::GetTime().timeScale(), 0.0f);
    pressBack();
    EXPECT_FALSE(run->pauseMenu->activeSelf());
    EXPECT_EQ(engine::GetTime().timeScale(), 1.0f);
}

// On the pause test's run when it ran first; alone, on a run of its own.
TEST_F(RunContentTest, ADeathOffersTheSecondChanceAndNoThanksEndsTheRun) {
    GameManager* manager = GameManager::instance();
    if (manager->topState() != run) EnterTheRunAndPlay();
    ASSERT_EQ(manager->topState(), run);
    PlayerData::instance()->premium = 0;
    GameEvents::GameOver();
    // Two seconds of game time, in the slow motion of the vehicle's death.
    for (int i = 0; i < 50 && !run->gameOverPopup->activeSelf(); ++i) engine_->RunFrame(0.1f);
    ASSERT_TRUE(run->gameOverPopup->activeSelf());
    EXPECT_FALSE(run->premiumForLifeButton->interactable);
    EXPECT_FALSE(run->adsForLifeButton->activeSelf());
    engine::GameObject* giveUp =
        engine::FindObject("GameState/RunCanvas/GameOverPopup/Panel/GiveUp");
    ASSERT_NE(giveUp, nullptr);
    Click(*giveUp);
    EXPECT_EQ(manager->topState(), manager->FindState("GameOver"));
    EXPECT_FALSE(run->canvas->activeSelf());
}

}  // namespace
}  // namespace game
