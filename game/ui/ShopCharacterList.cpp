#include "game/ui/ShopCharacterList.h"

#include "game/content/CharacterDatabase.h"
#include "game/data/PlayerData.h"

namespace game {

GRIMBLE_COMPONENT(ShopCharacterList)

void ShopCharacterList::Populate() {
    ClearRows();
    const AssetCatalogue<Character>* catalogue = CharacterDatabase::dictionary();
    if (!catalogue) return;
    for (const Character* c : catalogue->Items()) {
        std::string name = c->characterName;
        RequestRow(itemTemplate, [this, name](engine::GameObject* made) { SetUp(made, name); });
    }
}

void ShopCharacterList::SetUp(engine::GameObject* made, const std::string& name) {
    ShopItemListItem* row = RowOf(made, "Unable to load character shop list " + itemTemplate + ".");
    const Character* c = CharacterDatabase::GetCharacter(name);
    if (!row || !c) return;
    engine::Handle<ShopItemListItem> handle(row);
    engine::Handle<ShopCharacterList> self(this);
    Offer offer{c->characterName, c->icon, c->cost, c->premiumCost};
    auto buy = [self, name] {
        const Character* item = CharacterDatabase::GetCharacter(name);
        if (self.Get() && item) self.Get()->Buy(*item);
    };
    auto redraw = [handle, offer] {
        ShopItemListItem* shown = handle.Get();
        const PlayerData* player = PlayerData::instance();
        if (!shown || !player) return;
        RedrawPrices(*shown, offer);
        if (Owns(player->characters, offer.name)) ShowOwned(*shown);
    };
    SetUpRow(*row, offer, buy, redraw);
}

void ShopCharacterList::Buy(const Character& c) {
    PlayerData* player = PlayerData::instance();
    if (!player) return;
    Offer offer{c.characterName, c.icon, c.cost, c.premiumCost};
    player->coins -= offer.price;
    player->premium -= offer.premiumPrice;
    player->AddCharacter(c.characterName);
    player->Save();
    ReportPurchase(c.characterName, "non_consumable", offer);
    Populate();
}

}  // namespace game
