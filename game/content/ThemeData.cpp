#include "game/content/ThemeData.h"

namespace game {

GRIMBLE_COMPONENT(ThemeData)

}  // namespace game
