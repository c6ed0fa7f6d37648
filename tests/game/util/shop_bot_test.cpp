// The built-in shopper in the shipped shop, with the finger a person has: it opens the shop
// from the loadout, goes through the four lists by their tabs, buys every row the player can
// afford (scrolling to the rows below the list's view), and closes the shop with its back
// control.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/content/CharacterDatabase.h"
#include "game/content/ConsumableDatabase.h"
#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"
#include "game/util/ShopBot.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

// Each launch starts from a new process's catalogues, as the game does.
void DropCatalogues() {
    DropCharacterDatabaseForTesting();
    DropThemeDatabaseForTesting();
    DropConsumableDatabaseForTesting();
}

TEST(ShopBotInTheShippedShop, BuysWhatThePlayerCanAffordAndClosesTheShop) {
    DropCatalogues();
    testing_support::TempFolder data;
    testing_support::PlayedGame game(data.path());
    ASSERT_TRUE(game.Launch("main", [](PlayerData& record) {
        record.licenceAccepted = true;
        record.coins = 100000;
        record.premium = 100;
    }));
    game.Frames(30);
    auto* bot = engine::CreateObject("ShopBot")->AddComponent<ShopBot>();
    ASSERT_TRUE(game.RunUntil([bot] { return bot->finished(); }, 3000));

    const ShopBot::Result& visit = bot->result();
    EXPECT_TRUE(visit.opened);
    EXPECT_EQ(engine::GetScenes().GetSceneByName("shop"), nullptr) << "closed by its back control";
    ASSERT_FALSE(visit.bought.empty());
    EXPECT_LT(visit.coinsAfter, visit.coinsBefore);
    PlayerData& record = *PlayerData::instance();
    EXPECT_GT(record.characters.size(), 1u) << "a rich player buys the other characters";
    EXPECT_GT(record.themes.size(), 1u);
    for (const std::string& name : record.characters)
        if (name != "Boy") {
            EXPECT_NE(std::find(visit.bought.begin(), visit.bought.end(), name), visit.bought.end())
                << name << " owned but not reported";
        }
    DropCatalogues();
}

}  // namespace
}  // namespace game
