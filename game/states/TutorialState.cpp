#include "game/states/TutorialState.h"

namespace game {

GRIMBLE_COMPONENT(TutorialState)

}  // namespace game
