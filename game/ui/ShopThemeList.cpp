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
    engine::Handle<ShopItemListItem> handle(row);
    engine::Handle<ShopThemeList> self(this);
    Offer offer{t->themeName, t->themeIcon, t->cost, t->premiumCost};
    auto buy = [self, name] {
        const ThemeData* item = ThemeDatabase::GetThemeData(name);
        if (self.Get() && item) self.Get()->Buy(*item);
    };
    auto redraw = [handle, offer] {
        ShopItemListItem* shown = handle.Get();
        const PlayerData* player = PlayerData::instance();
        if (!shown || !player) return;
        RedrawPrices(*shown, offer);
        if (Owns(player->themes, offer.name)) ShowOwned(*shown);
    };
    SetUpRow(*row, offer, buy, redraw);
}

void ShopThemeList::Buy(const ThemeData& t) {
    PlayerData* player = PlayerData::instance();
    if (!player) return;
    Offer offer{t.themeName, t.themeIcon, t.cost, t.premiumCost};
    player->coins -= offer.price;
    player->premium -= offer.premiumPrice;
    player->AddTheme(t.themeName);
    player->Save();
    ReportPurchase(t.themeName, "non_consumable", offer);
    Populate();
}

}  // namespace game
