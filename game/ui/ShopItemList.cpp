/*
 * Requests a row for each listed consumable kind that the database knows, without waiting for one
 * row before asking for the next. SetUp gives a row two callbacks, one to buy and one to redraw
 * its stock and prices, and both check through handles that their target still exists. Buy
 * refreshes the list only after a successful payment.
 */
#include "game/ui/ShopItemList.h"

#include "game/content/ConsumableDatabase.h"
#include "game/data/PlayerData.h"

namespace game {

GRIMBLE_COMPONENT(ShopItemList)

const std::array<ConsumableType, 6> ShopItemList::s_ConsumablesTypes = {
    ConsumableType::NONE,          ConsumableType::COIN_MAG,  ConsumableType::SCORE_MULTIPLAYER,
    ConsumableType::INVINCIBILITY, ConsumableType::EXTRALIFE, ConsumableType::MAX_COUNT};

void ShopItemList::Populate() {
    ClearRows();
    for (ConsumableType type : s_ConsumablesTypes) {
        // The list also holds NONE and MAX_COUNT; a kind without a database entry gets no row.
        if (!ConsumableDatabase::GetConsumbale(type)) continue;
        RequestRow(itemTemplate, [this, type](engine::GameObject* made) { SetUp(made, type); });
    }
}

void ShopItemList::SetUp(engine::GameObject* made, ConsumableType type) {
    ShopItemListItem* row = RowOf(made, "Unable to load item shop list " + itemTemplate + ".");
    const Consumable* c = ConsumableDatabase::GetConsumbale(type);
    if (!row || !c) return;
    if (auto* count = row->countText.Get()) count->gameObject().SetActive(true);
    engine::Handle<ShopItemListItem> handle(row);
    Offer offer = OfferOf(*c);
    engine::Handle<ShopItemList> self(this);
    auto buy = [self, type] {
        // The kind is captured instead of the pointer, so a click looks the consumable up afresh
        // and buys nothing if it is gone.
        const Consumable* item = ConsumableDatabase::GetConsumbale(type);
        if (self.Get() && item) self.Get()->Buy(*item);
    };
    auto redraw = [handle, offer, type] {
        ShopItemListItem* shown = handle.Get();
        const PlayerData* player = PlayerData::instance();
        if (!shown || !player) return;
        auto stock = player->consumables.find(type);
        if (auto* count = shown->countText.Get()) {
            // A kind with no entry in the player's stock reads as 0 owned, and looking it up with
            // find adds no entry.
            int owned = stock == player->consumables.end() ? 0 : stock->second;
            count->SetText("Owned: " + std::to_string(owned));
        }
        RedrawPrices(*shown, offer);
    };
    SetUpRow(*row, offer, buy, redraw);
}

void ShopItemList::Buy(const Consumable& c) {
    auto add = [&c](PlayerData& player) { player.Add(c.GetConsumableType()); };
    if (Pay(OfferOf(c), c.GetConsumableName(), "consumable", add)) Refresh();
}

ShopList::Offer ShopItemList::OfferOf(const Consumable& c) {
    return {c.GetConsumableName(), c.icon, c.GetPrice(), c.GetPremiumCost()};
}

}  // namespace game
