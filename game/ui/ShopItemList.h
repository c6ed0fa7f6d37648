// The shop's power-up list: one row for each kind that has a template in the power-up
// catalogue, in the order of the kinds. Power-ups are stock, so they can be bought again; a
// purchase redraws every row's button.
#pragma once

#include <array>

#include "game/content/Consumable.h"
#include "game/ui/ShopList.h"

namespace game {

class ShopItemList : public ShopList {
  public:
    static void Reflect(engine::ClassBuilder<ShopItemList>& c) { c.Inherit<ShopList>(); }

    static const std::array<ConsumableType, 6> s_ConsumablesTypes;  // every kind, ascending

    void Populate() override;       // a row for each kind the catalogue has a template for
    void Buy(const Consumable& c);  // pays, adds one to the stock (saved), reports, redraws

  private:
    void SetUp(engine::GameObject* made, ConsumableType type);
    static Offer OfferOf(const Consumable& c);
};

}  // namespace game
