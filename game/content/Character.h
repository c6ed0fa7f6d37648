// A runner character, on the root of its template. Its name is both the catalogue key and the
// asset key a run instantiates it by. The animation controller, the picture and the jump, hit
// and death sounds join the fields when the engine has those kinds of asset.
#pragma once

#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "game/content/CharacterAccessories.h"

namespace game {

class Character : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Character>& c) {
        c.Field("characterName", &Character::characterName)
            .Field("cost", &Character::cost)
            .Field("premiumCost", &Character::premiumCost)
            .Field("accessories", &Character::accessories);
    }

    std::string characterName;
    int cost = 0;                                                   // in coins
    int premiumCost = 0;                                            // in premium currency
    std::vector<engine::Handle<CharacterAccessories>> accessories;  // index = accessory number

    void SetupAccesory(int accessory);  // shows that accessory only; negative hides them all
};

}  // namespace game
