// An accessory a character can wear (a hat, glasses), on its own object under the character's
// model. Its picture joins the fields when the engine has sprites.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace game {

class CharacterAccessories : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<CharacterAccessories>& c) {
        c.Field("accessoryName", &CharacterAccessories::accessoryName)
            .Field("cost", &CharacterAccessories::cost)
            .Field("premiumCost", &CharacterAccessories::premiumCost);
    }

    std::string accessoryName;
    int cost = 0;         // in coins
    int premiumCost = 0;  // in premium currency
};

}  // namespace game
