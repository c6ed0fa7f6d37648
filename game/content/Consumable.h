// A power-up (coin magnet, score doubler, invincibility, extra life): a behaviour on the root
// of the power-up's template. This is the face the shop and the loadout read from the
// catalogue's templates; each kind overrides it and takes over the icon field with
// Inherit<Consumable>(). The timed effect of a run comes with the kinds themselves.
#pragma once

#include <string>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/ui/sprite.h"
#include "game/data/ConsumableType.h"

namespace game {

class Consumable : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Consumable>& c) { c.Field("icon", &Consumable::icon); }

    engine::AssetRef<engine::ui::Sprite> icon;  // its picture in the shop, loadout and run

    virtual ConsumableType GetConsumableType() const = 0;  // the kind the inventory counts
    virtual std::string GetConsumableName() const = 0;     // as the shop shows it
    virtual int GetPrice() const = 0;                      // in coins
    virtual int GetPremiumCost() const = 0;                // in premium currency
};

}  // namespace game
