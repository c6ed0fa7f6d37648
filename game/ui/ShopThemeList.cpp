#include "game/ui/ShopThemeList.h"

#include "game/content/ThemeDatabase.h"
#include "game/data/PlayerData.h"

namespace game {

GRIMBLE_COMPONENT(ShopThemeList)

void ShopThemeList::Populate() {
    ClearRows();
    const AssetCatalogue<ThemeData>* catalogue = ThemeDatabase::dictionnary();
    if (!catalogue) return;
    for (const ThemeData* t : catalogue->Items()) {
        std::string name = t->themeName;
        RequestRow(itemTemplate, [this, name](engine::GameObject* made) { SetUp(made, name); });
    }
}

void ShopThemeList::SetUp(engine::GameObject* made, const std::string& name) {
    ShopItemListItem* row = RowOf(made, "Unable to load theme shop list " + itemTemplate + ".");
    const ThemeData* t = ThemeDatabase::GetThemeData(name);
    if (!row || !t) return;
    engine::Handle<ShopThemeList> self(this);
    auto buy = [self, name] {
        const ThemeData* item = ThemeDatabase::GetThemeData(name);
        if (self.Get() && item) self.Get()->Buy(*item);
    };
    SetUpOwnedOnceRow(*row, {t->themeName, t->themeIcon, t->cost, t->premiumCost},
                      &PlayerData::themes, t->themeName, buy);
}

void ShopThemeList::Buy(const ThemeData& t) {
    Offer offer{t.themeName, t.themeIcon, t.cost, t.premiumCost};
    auto add = [&t](PlayerData& player) { player.AddTheme(t.themeName); };
    if (Pay(offer, t.themeName, "non_consumable", add)) Populate();
}

}  // namespace game
