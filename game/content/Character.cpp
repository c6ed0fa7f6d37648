/*
 * Switches accessory objects on or off by index; an empty handle is skipped but keeps its number.
 */
#include "game/content/Character.h"

namespace game {

GRIMBLE_COMPONENT(Character)

void Character::SetupAccesory(int accessory) {
    for (size_t i = 0; i < accessories.size(); ++i) {
        if (CharacterAccessories* a = accessories[i].Get()) {
            a->gameObject().SetActive(static_cast<int>(i) == accessory);
        }
    }
}

}  // namespace game
