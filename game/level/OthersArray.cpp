#include "game/level/OthersArray.h"

namespace game {

GRIMBLE_COMPONENT(OthersArray)

}  // namespace game
