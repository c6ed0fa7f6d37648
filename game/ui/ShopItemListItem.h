// One row of a shop list, made from the list's row template: the item's icon, name, prices and
// stock, and the button that buys it. The button's caption is the text of its first child.
#pragma once

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace game {

class ShopItemListItem : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ShopItemListItem>& c) {
        c.Field("icon", &ShopItemListItem::icon)
            .Field("nameText", &ShopItemListItem::nameText)
            .Field("pricetext", &ShopItemListItem::pricetext)
            .Field("premiumText", &ShopItemListItem::premiumText)
            .Field("buyButton", &ShopItemListItem::buyButton)
            .Field("countText", &ShopItemListItem::countText)
            .Field("buyButtonSprite", &ShopItemListItem::buyButtonSprite)
            .Field("disabledButtonSprite", &ShopItemListItem::disabledButtonSprite);
    }

    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::ui::Text> nameText;
    engine::Handle<engine::ui::Text> pricetext;    // in coins: black when affordable, else red
    engine::Handle<engine::ui::Text> premiumText;  // its parent is hidden without a premium price
    engine::Handle<engine::ui::Button> buyButton;
    engine::Handle<engine::ui::Text> countText;  // the stock, power-ups only
    engine::AssetRef<engine::ui::Sprite> buyButtonSprite;
    engine::AssetRef<engine::ui::Sprite> disabledButtonSprite;  // once the item is owned
};

}  // namespace game
