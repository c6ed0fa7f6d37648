#include "game/level/BlocksArray.h"

namespace game {

GRIMBLE_COMPONENT(BlocksArray)

}  // namespace game
