// What the shop's character and theme lists share: one row for each item of a catalogue, in
// the catalogue's order, each item bought once; after a purchase the whole list is rebuilt.
// A shelf says where a list's items come from and which of their fields it shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/content/AssetCatalogue.h"
#include "game/ui/ShopList.h"

namespace game {

template <class Item>
struct ShopShelf {
    const AssetCatalogue<Item>* (*catalogue)();  // null until a load has started
    const Item* (*find)(std::string_view name);  // null when not (yet) there
    std::string Item::*name;
    engine::AssetRef<engine::ui::Sprite> Item::*icon;
    std::vector<std::string> PlayerData::*owned;
    void (PlayerData::*add)(const std::string& name);  // appends to owned; does not save
    const char* rowWarning;  // a row template without a row: this, its key and "."
};

template <class Item>
class ShopOwnedOnceList : public ShopList {
  public:
    void Populate() override {  // a row for each item in the catalogue
        ClearRows();
        const AssetCatalogue<Item>* catalogue = shelf_.catalogue();
        if (!catalogue) return;
        for (const Item* item : catalogue->Items()) {
            std::string name = item->*shelf_.name;
            RequestRow(itemTemplate, [this, name](engine::GameObject* made) { SetUp(made, name); });
        }
    }

    void Buy(const Item& item) {  // pays, adds the item, saves, reports, rebuilds
        const std::string& name = item.*shelf_.name;
        auto add = [this, &name](PlayerData& player) { (player.*shelf_.add)(name); };
        if (Pay(OfferOf(item), name, "non_consumable", add)) Populate();
    }

  protected:
    explicit ShopOwnedOnceList(const ShopShelf<Item>& shelf) : shelf_(shelf) {}

  private:
    Offer OfferOf(const Item& item) const {
        return {item.*shelf_.name, item.*shelf_.icon, item.cost, item.premiumCost};
    }

    void SetUp(engine::GameObject* made, const std::string& name) {
        ShopItemListItem* row = RowOf(made, shelf_.rowWarning + itemTemplate + ".");
        const Item* item = shelf_.find(name);
        if (!row || !item) return;
        engine::Handle<ShopOwnedOnceList> self(this);
        auto buy = [self, find = shelf_.find, name] {
            const Item* bought = find(name);
            if (self.Get() && bought) self.Get()->Buy(*bought);
        };
        SetUpOwnedOnceRow(*row, OfferOf(*item), shelf_.owned, name, buy);
    }

    const ShopShelf<Item>& shelf_;
};

}  // namespace game
