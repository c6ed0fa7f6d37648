/*
 * Registers the accessory component, which holds data and no behaviour.
 */
#include "game/content/CharacterAccessories.h"

namespace game {

GRIMBLE_COMPONENT(CharacterAccessories)

}  // namespace game
