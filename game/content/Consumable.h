// A power-up (coin magnet, score doubler, invincibility, extra life): a behaviour on the root
// of the power-up's template. This is the face the shop and the loadout read from the
// catalogue's templates; each kind overrides it. The icon joins it when the engine has
// sprites, and the timed effect of a run with the kinds themselves.
#pragma once

#include <string>

#include "engine/core/reflection.h"
#include "game/data/ConsumableType.h"

namespace game {

class Consumable : public engine::Behaviour {
  public:
    virtual ConsumableType GetConsumableType() const = 0;  // the kind the inventory counts
    virtual std::string GetConsumableName() const = 0;     // as the shop shows it
    virtual int GetPrice() const = 0;                      // in coins
    virtual int GetPremiumCost() const = 0;                // in premium currency
};

}  // namespace game
