/*
 * Registers the list row component, which only holds its two handles.
 */
#include "game/content/ConsumableIcon.h"

namespace game {

GRIMBLE_COMPONENT(ConsumableIcon)

}  // namespace game
