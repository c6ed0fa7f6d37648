/*
 * Makes the collider invincible for the duration once the start routine gets that far, then
 * asserts it again on each tick and withdraws it at the end. Each step does nothing when the
 * character has no collider.
 */
#include "game/content/Invincibility.h"

#include "game/runner/CharacterCollider.h"
#include "game/runner/CharacterInputController.h"

namespace game {

GRIMBLE_COMPONENT(Invincibility)

engine::Routine Invincibility::Started(CharacterInputController& c) {
    return StartedAndThen(c, [this](CharacterInputController& owner) {
        // The start routine may reach this point when the power-up is no longer active.
        if (!m_Active) return;
        if (CharacterCollider* collider = owner.characterCollider.Get())
            collider->SetInvincible(duration);
    });
}

void Invincibility::Tick(CharacterInputController& c) {
    Consumable::Tick(c);
    if (CharacterCollider* collider = c.characterCollider.Get())
        collider->SetInvincibleExplicit(true);
}

void Invincibility::Ended(CharacterInputController& c) {
    Consumable::Ended(c);
    if (CharacterCollider* collider = c.characterCollider.Get())
        collider->SetInvincibleExplicit(false);
}

}  // namespace game
