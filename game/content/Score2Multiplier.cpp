/*
 * Adds a doubling function to the track's modifiers once the start routine gets that far, and
 * removes that same function at the end. m_Registered carries between the two whether there is
 * anything to remove.
 */
#include "game/content/Score2Multiplier.h"

#include "game/runner/CharacterInputController.h"
#include "game/runner/TrackManager.h"

namespace game {

GRIMBLE_COMPONENT(Score2Multiplier)

engine::Routine Score2Multiplier::Started(CharacterInputController& c) {
    return StartedAndThen(c, [this](CharacterInputController& owner) {
        if (!m_Active) return;
        m_SinceStart = 0.0f;
        if (TrackManager* track = owner.trackManager.Get()) {
            track->AddModifier(&MultiplyModify);
            m_Registered = true;
        }
    });
}

void Score2Multiplier::Ended(CharacterInputController& c) {
    Consumable::Ended(c);
    // The end can come before the start callback has registered anything.
    if (!m_Registered) return;
    m_Registered = false;
    if (TrackManager* track = c.trackManager.Get()) track->RemoveModifier(&MultiplyModify);
}

}  // namespace game
