// A runner character, on the root of its template. Its name is both the catalogue key and the
// asset key a run instantiates it by. Its picture shows in the loadout and the shop; its
// sounds play on a jump, a survived hit and the fatal one.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "engine/ui/sprite.h"
#include "game/content/CharacterAccessories.h"

namespace game {

class Character : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Character>& c) {
        c.Field("characterName", &Character::characterName)
            .Field("cost", &Character::cost)
            .Field("premiumCost", &Character::premiumCost)
            .Field("accessories", &Character::accessories)
            .Field("icon", &Character::icon)
            .Field("jumpSound", &Character::jumpSound)
            .Field("hitSound", &Character::hitSound)
            .Field("deathSound", &Character::deathSound);
    }

    std::string characterName;
    int cost = 0;                                                   // in coins
    int premiumCost = 0;                                            // in premium currency
    std::vector<engine::Handle<CharacterAccessories>> accessories;  // index = accessory number
    engine::AssetRef<engine::ui::Sprite> icon;
    engine::AssetRef<engine::AudioClip> jumpSound;
    engine::AssetRef<engine::AudioClip> hitSound;
    engine::AssetRef<engine::AudioClip> deathSound;

    void SetupAccesory(int accessory);  // shows that accessory only; negative hides them all
};

}  // namespace game
