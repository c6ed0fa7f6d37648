/*
 * Creates the player's record in Awake, ahead of a StartButton press.
 */
#include "game/shell/StartSceneSetUp.h"

#include "game/data/PlayerData.h"

namespace game {

GRIMBLE_COMPONENT(StartSceneSetUp)

void StartSceneSetUp::Awake() {
    PlayerData::Create();
}

}  // namespace game
