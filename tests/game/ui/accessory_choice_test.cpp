// The accessory a player picks on the loadout is the one the loadout shows at the next launch
// over the same data folder, for each character on its own, and only while it is owned.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/data/PlayerData.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

std::string AccessoryShown() {
    engine::GameObject* name = engine::FindObject("Loadout/Canvas/Accessories/Name");
    return name && name->activeInHierarchy() ? name->GetComponent<engine::ui::Text>()->text
                                             : "(hidden)";
}

class AccessoryChoiceTest : public testing::Test {
  protected:
    // A launch over the folder, the loadout up with its model and its accessory row.
    std::unique_ptr<PlayedGame> Launch(bool owner) {
        auto game = std::make_unique<PlayedGame>(data.path());
        EXPECT_TRUE(game->Launch("main", [owner](PlayerData& p) {
            p.characterAccessories.clear();
            if (owner) p.characterAccessories = {"Boy:Cap", "Boy:Glasses"};
        }));
        game->RunUntil([] { return PlayedGame::Control("Drive!") != nullptr; }, 300);
        game->Frames(70);
        return game;
    }

    ::testing_support::TempFolder data;
};

TEST_F(AccessoryChoiceTest, ThePickComesBackAtTheNextLaunch) {
    {
        std::unique_ptr<PlayedGame> game = Launch(true);
        EXPECT_EQ(AccessoryShown(), "None");
        ASSERT_TRUE(game->PressAt("Loadout/Canvas/Accessories/Next"));
        ASSERT_TRUE(game->PressAt("Loadout/Canvas/Accessories/Next"));
        EXPECT_EQ(AccessoryShown(), "Glasses");
    }
    {
        std::unique_ptr<PlayedGame> game = Launch(true);
        EXPECT_EQ(AccessoryShown(), "Glasses");
        EXPECT_EQ(PlayerData::instance()->usedAccessory, 1);
    }
    // Gone from the record (a reset), the old pick is not put on again.
    std::unique_ptr<PlayedGame> game = Launch(false);
    EXPECT_EQ(PlayerData::instance()->usedAccessory, -1);
}

}  // namespace
}  // namespace game
