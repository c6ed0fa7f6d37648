// The shipped loadout screen in the main scene, driven through its controls' bindings, for a
// player whose save owns more than the defaults: the first state of the stack, the selection
// read from the save, the leaderboard without the player's row, and the reset from the
// settings redrawing the loadout with the default character.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/CharacterDatabase.h"
#include "game/content/ConsumableDatabase.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameManager.h"
#include "game/ui/DataDeleteConfirmation.h"
#include "support/main_scene_launch.h"
#include "support/temp_folder.h"

namespace {

class LoadoutScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        DropCatalogues();
        std::filesystem::copy_file(std::string(GRIMBLE_FIXTURES_DIR) + "/saves/collector.bin",
                                   data_.path() / "save.bin");
        testing_support::LaunchMainScene(data_.path(), engine_);
        RunFrames(70);  // the catalogues arrive, then the model one second later at most
    }
    void TearDown() override {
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
    static std::string TextOf(const std::string& path) {
        engine::GameObject* object = engine::FindObject("Loadout/Canvas/" + path);
        return object ? object->GetComponent<engine::ui::Text>()->text : "(hidden)";
    }
    static void Press(const std::string& path) {
        engine::GameObject* object = engine::FindObject("Loadout/Canvas/" + path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<engine::ui::Button>()->onClick.Invoke();
    }

    testing_support::TempFolder data_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(LoadoutScreenTest, TheSavedSelectionShowsAndTheControlsReachTheScreen) {
    ASSERT_NE(game::GameManager::instance(), nullptr);
    EXPECT_EQ(game::GameManager::instance()->topState()->GetName(), "Loadout");
    EXPECT_EQ(TextOf("TopBar/CharacterName"), "Grimble");
    EXPECT_EQ(TextOf("Card/Theme/Value"), "Night");
    EXPECT_EQ(TextOf("Card/Run/Caption"), "Drive!");
    EXPECT_EQ(TextOf("Accessories/Name"), "None");
    Press("Accessories/Next");
    EXPECT_EQ(TextOf("Accessories/Name"), "Bow");
    Press("Card/Powerup/Select/Next");
    EXPECT_EQ(TextOf("Card/Powerup/Value"), "");  // the magnet has no template yet: no count
    Press("TopBar/CharacterSelect/Next");
    RunFrames(3);
    EXPECT_EQ(TextOf("TopBar/CharacterName"), "Robot");
    EXPECT_EQ(TextOf("Accessories/Name"), "(hidden)");  // the robot has no accessories

    Press("Card/Scores");
    EXPECT_EQ(TextOf("Leaderboard/Card/Entries/Row1/Name"), "Ada");
    EXPECT_EQ(TextOf("Leaderboard/Card/Entries/Row3/Score"), "900");
    EXPECT_EQ(TextOf("Leaderboard/Card/Entries/Row4/Name"), "(hidden)");
    EXPECT_EQ(TextOf("Leaderboard/Card/Entries/PlayerRow/Name"), "(hidden)");
}

TEST_F(LoadoutScreenTest, DeletingDataFromTheSettingsRedrawsTheLoadout) {
    Press("Settings");
    ASSERT_NE(engine::FindObject("Loadout/Settings"), nullptr);
    engine::FindObject("Loadout/Settings/Card/DeleteData")
        ->GetComponent<engine::ui::Button>()
        ->onClick.Invoke();
    engine::FindObject("Loadout/Settings/DeleteConfirmation/Card/Delete")
        ->GetComponent<engine::ui::Button>()
        ->onClick.Invoke();
    RunFrames(3);
    EXPECT_EQ(TextOf("TopBar/CharacterName"), "Boy");
    EXPECT_EQ(engine::FindObject("Loadout/Canvas/Card/Powerup"), nullptr);  // nothing in stock
    EXPECT_EQ(game::PlayerData::instance()->coins, 0);
    EXPECT_EQ(game::PlayerData::instance()->highscores.size(), 3u);
}

}  // namespace
