#include "game/content/Coin.h"

namespace game {

GRIMBLE_COMPONENT(Coin)

}  // namespace game
