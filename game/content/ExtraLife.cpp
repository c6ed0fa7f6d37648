#include "game/content/ExtraLife.h"

#include "game/runner/CharacterInputController.h"

namespace game {

GRIMBLE_COMPONENT(ExtraLife)

bool ExtraLife::CanBeUsed(CharacterInputController& c) {
    return c.currentLife() != c.maxLife;
}

// A touched power-up is used without CanBeUsed, so full lives are possible here.
engine::Routine ExtraLife::Started(CharacterInputController& c) {
    return StartedAndThen(c, [](CharacterInputController& owner) {
        if (owner.currentLife() < k_MaxLives) {
            owner.SetCurrentLife(owner.currentLife() + 1);
        } else {
            owner.SetCoins(owner.coins() + k_CoinValue);
        }
    });
}

}  // namespace game
