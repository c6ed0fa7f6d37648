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
    engine::Handle<ShopCharacterList> self(this);
    auto buy = [self, name] {
        const Character* item = CharacterDatabase::GetCharacter(name);
        if (self.Get() && item) self.Get()->Buy(*item);
    };
    SetUpOwnedOnceRow(*row, {c->characterName, c->icon, c->cost, c->premiumCost},
                      &PlayerData::characters, c->characterName, buy);
}

void ShopCharacterList::Buy(const Character& c) {
    Offer offer{c.characterName, c.icon, c.cost, c.premiumCost};
    auto add = [&c](PlayerData& player) { player.AddCharacter(c.characterName); };
    if (Pay(offer, c.characterName, "non_consumable", add)) Populate();
}

}  // namespace game
