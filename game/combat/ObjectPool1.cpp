/*
 * Registers in Awake and fills itself in Start, keeping the template's placement.
 */
#include "game/combat/ObjectPool1.h"

namespace game {

GRIMBLE_COMPONENT(ObjectPool1)

void ObjectPool1::Awake() {
    SharedInstance = this;
}

void ObjectPool1::Start() {
    MakeCopies(gameObject(), false);
}

}  // namespace game
