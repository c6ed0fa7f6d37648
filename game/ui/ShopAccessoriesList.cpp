/*
 * Builds the list as a chain of row requests in which each callback starts the next: a header asks
 * for its first accessory, and an accessory asks through Next for the one after it or for the next
 * character's header. The steps pass along one shared list of names and two positions, and look
 * the character and accessory up again at each use. A purchase goes through Buy, which refreshes
 * the list only when the payment succeeds.
 */
#include "game/ui/ShopAccessoriesList.h"

#include "game/content/CharacterDatabase.h"
#include "game/data/PlayerData.h"

namespace game {

GRIMBLE_COMPONENT(ShopAccessoriesList)

namespace {

// Accessory j of the named character, while both are there.
const CharacterAccessories* AccessoryOf(const std::string& character, size_t j) {
    const Character* c = CharacterDatabase::GetCharacter(character);
    if (!c || j >= c->accessories.size()) return nullptr;
    return c->accessories[j].Get();
}

size_t AccessoryCount(const std::string& character) {
    const Character* c = CharacterDatabase::GetCharacter(character);
    return c ? c->accessories.size() : 0;
}

}  // namespace

void ShopAccessoriesList::Populate() {
    ClearRows();
    m_CharacterList.clear();
    if (const AssetCatalogue<Character>* catalogue = CharacterDatabase::dictionary()) {
        for (const Character* c : catalogue->Items()) {
            if (!c->accessories.empty()) m_CharacterList.push_back(c->characterName);
        }
    }
    // With no character to head it, the list stays empty.
    if (m_CharacterList.empty()) return;
    // The callbacks share this copy and keep it alive after Populate returns, while
    // m_CharacterList is cleared by the next call.
    LoadHeader(std::make_shared<const std::vector<std::string>>(m_CharacterList), 0);
}

void ShopAccessoriesList::LoadHeader(const Characters& characters, size_t i) {
    RequestRow(headerTemplate, [this, characters, i](engine::GameObject* made) {
        ShopItemListItem* header = RowOf(made, "Unable to load header " + headerTemplate + ".");
        if (!header) return;
        if (auto* name = header->nameText.Get()) name->SetText((*characters)[i]);
        LoadAccessory(characters, i, 0);
    });
}

void ShopAccessoriesList::LoadAccessory(const Characters& characters, size_t i, size_t j) {
    RequestRow(itemTemplate, [this, characters, i, j](engine::GameObject* made) {
        SetUpAccessory(made, (*characters)[i], j);
        // Called whatever SetUpAccessory did, so a row it gave up on does not stop the rows after
        // it.
        Next(characters, i, j + 1);
    });
}

void ShopAccessoriesList::Next(const Characters& characters, size_t i, size_t j) {
    // Two characters with 2 and 1 accessories give header 0, rows 0 and 1, header 1, row 0, and
    // then the chain ends. A character no longer in the catalogue counts 0 accessories, so the
    // chain moves on to the next header.
    if (j < AccessoryCount((*characters)[i])) return LoadAccessory(characters, i, j);
    if (i + 1 < characters->size()) LoadHeader(characters, i + 1);
}

void ShopAccessoriesList::SetUpAccessory(engine::GameObject* made, const std::string& character,
                                         size_t j) {
    ShopItemListItem* row = RowOf(made, "Unable to load shop accessory list " + itemTemplate + ".");
    const CharacterAccessories* accessory = AccessoryOf(character, j);
    if (!row || !accessory) return;
    std::string compound = character + ":" + accessory->accessoryName;
    Offer offer{accessory->accessoryName, accessory->accessoryIcon, accessory->cost,
                accessory->premiumCost};
    // The action may be run after this list is gone, so it holds a handle and checks it, and it
    // carries copies of the name and prices instead of the accessory's pointer.
    engine::Handle<ShopAccessoriesList> self(this);
    auto buy = [self, compound, offer] {
        if (self.Get()) self.Get()->Buy(compound, offer.price, offer.premiumPrice);
    };
    SetUpOwnedOnceRow(*row, offer, &PlayerData::characterAccessories, compound, buy);
}

void ShopAccessoriesList::Buy(const std::string& name, int cost, int premiumCost) {
    // The name is captured by reference, so this function must not be kept beyond the call to Buy.
    auto add = [&name](PlayerData& player) { player.AddAccessory(name); };
    if (Pay({name, {}, cost, premiumCost}, name, "non_consumable", add)) Refresh();
}

}  // namespace game
