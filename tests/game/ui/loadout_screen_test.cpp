// The shipped loadout screen in the main scene, driven through its controls' bindings, for a
// player whose save owns more than the defaults: the first state of the stack, the selection
// read from the save, the leaderboard without the player's row, and the reset from the
// settings redrawing the loadout with the default character.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/renderers.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/ConsumableDatabase.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "game/runner/CharacterInputController.h"
#include "game/runner/Modifier.h"
#include "game/runner/TrackManager.h"
#include "game/shell/GameManager.h"
#include "game/states/GameState.h"
#include "game/ui/DataDeleteConfirmation.h"
#include "game/ui/LoadoutState.h"
#include "support/main_scene_launch.h"
#include "support/temp_folder.h"

namespace {

// Drives the main scene headlessly on a copy of a saved game, working it by invoking the onClick
// of buttons found by path and reading the results back from the Text objects. SetUp boots the
// scene and waits for the loadout to fill. The tests then press controls and compare what is on
// screen with the game state, the player record or the save on disk. The player record and
// catalogues are shared by the whole process, so they are dropped around each test. A press
// changes some things at once, while models and scenes need frames to arrive, which is why some
// checks follow RunFrames and others do not.
class LoadoutScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        DropCatalogues();
        // The save must be in the folder before the launch, which takes that folder as the place
        // of the player's data.
        std::filesystem::copy_file(std::string(GRIMBLE_FIXTURES_DIR) + "/saves/collector.bin",
                                   data_.path() / "save.bin");
        ::testing_support::LaunchMainScene(data_.path(), engine_);
        RunFrames(70);  // the catalogues arrive, then the model one second later at most
    }
    void TearDown() override {
        // The engine goes first, so its objects are destroyed while the player record and
        // catalogues still exist.
        engine_.reset();
        game::DropPlayerDataForTesting();
        DropCatalogues();
    }
    // The catalogues outlive an engine; a new one must load them again from its own content.
    static void DropCatalogues() {
        game::DropCharacterDatabaseForTesting();
        game::DropThemeDatabaseForTesting();
        game::DropConsumableDatabaseForTesting();
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine_->RunHeadlessFrame();
    }
    // Returns "(hidden)" when the lookup finds nothing, which covers an inactive object and a path
    // that matches none. An object that is found must carry a Text.
    static std::string TextOf(const std::string& path) {
        engine::GameObject* object = engine::FindObject("Loadout/Canvas/" + path);
        return object ? object->GetComponent<engine::ui::Text>()->text : "(hidden)";
    }
    // Invokes the binding directly, without a pointer or a hit test. A missing control fails the
    // test but returns from this helper alone, so the caller's next lines still run.
    static void Press(const std::string& path) {
        engine::GameObject* object = engine::FindObject("Loadout/Canvas/" + path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<engine::ui::Button>()->onClick.Invoke();
    }

    ::testing_support::TempFolder data_;
    // Declared after the folder, so it is destroyed before the folder that holds its save.
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(LoadoutScreenTest, TheSavedSelectionShowsAndTheControlsReachTheScreen) {
    ASSERT_NE(game::GameManager::instance(), nullptr);
    EXPECT_EQ(game::GameManager::instance()->topState()->GetName(), "Loadout");
    EXPECT_EQ(TextOf("TopBar/CharacterName"), "Grimble");
    EXPECT_EQ(TextOf("Card/Theme/Value"), "Night");
    auto* sky =
        engine::FindObject("Loadout/CharacterAnchor/Sky")->GetComponent<engine::MeshFilter>();
    EXPECT_EQ(sky->mesh.key(), "meshes/night_sky");
    EXPECT_EQ(TextOf("Card/Run/Caption"), "Drive!");
    EXPECT_EQ(TextOf("Accessories/Name"), "None");
    Press("Accessories/Next");
    // Read without running a frame: the accessory chooser redraws inside the press.
    EXPECT_EQ(TextOf("Accessories/Name"), "Bow");
    Press("Card/Powerup/Select/Next");
    EXPECT_EQ(TextOf("Card/Powerup/Value"), "2");  // two magnets in stock
    Press("TopBar/CharacterSelect/Next");
    // The new character's model is loaded asynchronously, so the change needs frames to show.
    RunFrames(3);
    EXPECT_EQ(TextOf("TopBar/CharacterName"), "Robot");
    EXPECT_EQ(TextOf("Accessories/Name"), "(hidden)");  // the robot has no accessories

    Press("Card/Scores");
    EXPECT_EQ(TextOf("Leaderboard/Card/Entries/Row1/Name"), "Ada");
    EXPECT_EQ(TextOf("Leaderboard/Card/Entries/Row3/Score"), "900");
    EXPECT_EQ(TextOf("Leaderboard/Card/Entries/Row4/Name"), "(hidden)");
    EXPECT_EQ(TextOf("Leaderboard/Card/Entries/PlayerRow/Name"), "(hidden)");

    Press("Card/Shop");
    RunFrames(2);
    EXPECT_NE(engine_->scenes().GetSceneByName("shop"), nullptr);
    EXPECT_NE(engine_->scenes().GetSceneByName("main"), nullptr);  // added over the loadout
}

TEST_F(LoadoutScreenTest, DrivingHandsTheModifierAndTheChosenPowerupToTheRun) {
    auto* loadout = engine::FindObjectOfType<game::LoadoutState>();
    ASSERT_NE(loadout, nullptr);
    loadout->SetModifier(std::make_unique<game::SingleLifeRun>());
    Press("Card/Powerup/Select/Next");
    // One step from no choice lands on the magnet. The checks below depend on it, so a miss stops
    // the test here.
    ASSERT_EQ(loadout->powerupToUse(), game::ConsumableType::COIN_MAG);
    Press("Card/Run");

    auto* run = dynamic_cast<game::GameState*>(game::GameManager::instance()->topState());
    ASSERT_NE(run, nullptr);
    EXPECT_NE(dynamic_cast<game::SingleLifeRun*>(run->currentModifier.get()), nullptr);
    EXPECT_EQ(engine::FindObject("Loadout/Canvas"), nullptr);
    // A second record read from the file shows that the spent magnet was saved, not just taken
    // from memory: 2 in stock less 1 carried leaves 1.
    game::PlayerData saved;
    saved.saveFile = (data_.path() / "save.bin").string();
    saved.Read();
    EXPECT_EQ(saved.consumables[game::ConsumableType::COIN_MAG], 1);
    const game::Consumable* carried = run->trackManager->characterController->inventory.Get();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetConsumableType(), game::ConsumableType::COIN_MAG);
    // The carried power-up exists as an object in the inventory but stays inactive until it is
    // used.
    EXPECT_FALSE(carried->gameObject().activeSelf());
    EXPECT_EQ(loadout->powerupToUse(), game::ConsumableType::COIN_MAG);  // offered again next time
}

TEST_F(LoadoutScreenTest, DrivingWithoutAPowerupConsumesNothing) {
    Press("Card/Run");
    ASSERT_EQ(game::GameManager::instance()->topState()->GetName(), "Game");
    EXPECT_EQ(game::PlayerData::instance()->consumables[game::ConsumableType::COIN_MAG], 2);
    auto* run = dynamic_cast<game::GameState*>(game::GameManager::instance()->topState());
    EXPECT_EQ(run->trackManager->characterController->inventory.Get(), nullptr);
}

TEST_F(LoadoutScreenTest, DeletingDataFromTheSettingsRedrawsTheLoadout) {
    Press("Settings");
    ASSERT_NE(engine::FindObject("Loadout/Settings"), nullptr);
    // The settings sit beside the canvas, so Press, which prefixes "Loadout/Canvas/", cannot reach
    // them.
    engine::FindObject("Loadout/Settings/Card/DeleteData")
        ->GetComponent<engine::ui::Button>()
        ->onClick.Invoke();
    // The first button just opens the confirmation; the record is reset by this second one.
    engine::FindObject("Loadout/Settings/DeleteConfirmation/Card/Delete")
        ->GetComponent<engine::ui::Button>()
        ->onClick.Invoke();
    RunFrames(3);
    EXPECT_EQ(TextOf("TopBar/CharacterName"), "Boy");
    EXPECT_EQ(TextOf("Card/Theme/Value"), "Day");
    EXPECT_EQ(engine::FindObject("Loadout/Canvas/Card/Powerup"), nullptr);  // nothing in stock
    EXPECT_EQ(game::PlayerData::instance()->coins, 0);
    // A new record is not empty: it starts with three highscores.
    EXPECT_EQ(game::PlayerData::instance()->highscores.size(), 3u);
}

}  // namespace
