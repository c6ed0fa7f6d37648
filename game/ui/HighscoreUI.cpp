#include "game/ui/HighscoreUI.h"

namespace game {

GRIMBLE_COMPONENT(HighscoreUI)

}  // namespace game
