/*
 * Puts the shop row, a component made up of fields, through the component macro.
 */
#include "game/ui/ShopItemListItem.h"

namespace game {

GRIMBLE_COMPONENT(ShopItemListItem)

}  // namespace game
