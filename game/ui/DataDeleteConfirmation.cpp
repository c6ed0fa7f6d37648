/*
 * Open keeps the loadout to redraw and shows the popup; Confirm resets the record before it
 * touches that loadout, so the redraw reads the new save.
 */
#include "game/ui/DataDeleteConfirmation.h"

#include "game/data/PlayerData.h"
#include "game/ui/LoadoutState.h"

namespace game {

GRIMBLE_COMPONENT(DataDeleteConfirmation)

void DataDeleteConfirmation::Reflect(engine::ClassBuilder<DataDeleteConfirmation>& c) {
    c.Operation("Close", &DataDeleteConfirmation::Close)
        .Operation("Deny", &DataDeleteConfirmation::Deny)
        .Operation("Confirm", &DataDeleteConfirmation::Confirm);
}

void DataDeleteConfirmation::Open(LoadoutState* owner) {
    gameObject().SetActive(true);
    m_LoadoutState = owner;
}

void DataDeleteConfirmation::Close() {
    gameObject().SetActive(false);
}

void DataDeleteConfirmation::Deny() {
    gameObject().SetActive(false);
}

void DataDeleteConfirmation::Confirm() {
    PlayerData::NewSave();
    if (LoadoutState* loadout = m_LoadoutState.Get()) {
        // The choice is cleared first because Refresh draws the power-up row from it; without a
        // loadout only the reset happens.
        loadout->UnequipPowerup();
        loadout->Refresh();
    }
    gameObject().SetActive(false);
}

}  // namespace game
