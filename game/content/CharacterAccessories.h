// An accessory a character can wear (a hat, glasses), on its own object under the character's
// model, with the picture the loadout and the shop show of it.
#pragma once

#include <string>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/ui/sprite.h"

namespace game {

class CharacterAccessories : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<CharacterAccessories>& c) {
        c.Field("accessoryName", &CharacterAccessories::accessoryName)
            .Field("cost", &CharacterAccessories::cost)
            .Field("premiumCost", &CharacterAccessories::premiumCost)
            .Field("accessoryIcon", &CharacterAccessories::accessoryIcon);
    }

    std::string accessoryName;
    int cost = 0;         // in coins
    int premiumCost = 0;  // in premium currency
    engine::AssetRef<engine::ui::Sprite> accessoryIcon;
};

}  // namespace game
