// The shop as a player uses it from the loadout: coins earned from an advertisement make the
// rows the player can now afford buyable at once, quick tab changes never show a row twice,
// and the open list's tab is marked.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "game/ui/ShopItemListItem.h"
#include "game/ui/ShopUI.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

std::vector<ShopItemListItem*> Rows(const ShopList& list) {
    std::vector<ShopItemListItem*> rows;
    engine::GameObject* root = list.listRoot.Get();
    for (int i = 0; root && i < root->childCount(); ++i) {
        engine::GameObject* row = root->GetChild(i);
        if (!row->activeSelf()) continue;
        if (auto* item = row->GetComponent<ShopItemListItem>()) rows.push_back(item);
    }
    return rows;
}

ShopItemListItem* Row(const ShopList& list, const std::string& name) {
    for (ShopItemListItem* row : Rows(list))
        if (row->nameText.Get() && row->nameText->text == name) return row;
    return nullptr;
}

engine::Color Face(const engine::Handle<engine::ui::Button>& tab) {
    return tab->GetComponent<engine::ui::Image>()->color;
}

TEST(ShopRebuild, CoinsFromAnAdvertisementMakeARowBuyableAtOnce) {
    ::testing_support::TempFolder data;
    PlayedGame game(data.path());
    ASSERT_TRUE(game.Launch("main", [](PlayerData& p) { p.coins = 720; }));
    ASSERT_TRUE(game.Press("Shop"));
    ShopUI* shop = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            shop = engine::FindObjectOfType<ShopUI>();
            return shop && shop->itemList.Get() && Row(*shop->itemList, "Magnet");
        },
        300));
    ShopList& powerups = *shop->itemList;
    EXPECT_FALSE(Row(powerups, "Magnet")->buyButton->interactable);
    EXPECT_NE(Face(shop->itemTab), Face(shop->characterTab));

    game.Frames(120);  // the advertisement loads
    ASSERT_TRUE(game.PressAt("ShopCanvas/AdBar/AdCoins"));
    ASSERT_TRUE(game.RunUntil([] { return PlayedGame::Control("X") != nullptr; }, 300));
    // Watched to its end, the advertisement closes itself and pays.
    ASSERT_TRUE(game.RunUntil([] { return PlayerData::instance()->coins > 720; }, 600));
    game.Frames(5);
    ASSERT_NE(Row(powerups, "Magnet"), nullptr);
    EXPECT_TRUE(Row(powerups, "Magnet")->buyButton->interactable);
    EXPECT_EQ(Rows(powerups).size(), 4u);

    // Tabs pressed in quick turns: each list ends with its rows once, and its tab marked.
    engine::Color unmarked = Face(shop->characterTab);
    ASSERT_TRUE(game.PressAt("ShopCanvas/Characters"));
    ASSERT_TRUE(game.PressAt("ShopCanvas/Powerups"));
    ASSERT_TRUE(game.PressAt("ShopCanvas/Characters"));
    game.Frames(30);
    ShopList& characters = *shop->characterList;
    std::vector<ShopItemListItem*> rows = Rows(characters);
    std::set<std::string> names;
    for (ShopItemListItem* row : rows) names.insert(row->nameText->text);
    EXPECT_EQ(names.size(), rows.size());
    EXPECT_FALSE(rows.empty());
    EXPECT_NE(Face(shop->characterTab), unmarked);
    EXPECT_EQ(Face(shop->itemTab), unmarked);
}

}  // namespace
}  // namespace game
