/*
 * Decides as it wakes whether the agreement stays up. The player record is created first because
 * its accepted flag is read right after; Accepted sets that flag and saves it.
 */
#include "game/ui/LicenceDisplayer.h"

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "game/data/PlayerData.h"

namespace game {

GRIMBLE_COMPONENT(LicenceDisplayer)

void LicenceDisplayer::Reflect(engine::ClassBuilder<LicenceDisplayer>& c) {
    c.Operation("Accepted", &LicenceDisplayer::Accepted)
        .Operation("Refuse", &LicenceDisplayer::Refuse)
        .Operation("Close", &LicenceDisplayer::Close);
}

void LicenceDisplayer::Awake() {
    PlayerData::Create();
    if (PlayerData::instance()->licenceAccepted) gameObject().SetActive(false);
}

void LicenceDisplayer::Accepted() {
    PlayerData* player = PlayerData::instance();
    if (player) {
        player->licenceAccepted = true;
        player->Save();
    }
    gameObject().SetActive(false);
}

void LicenceDisplayer::Refuse() {
    engine::GetApp().Quit(0);
}

// Records nothing, so an agreement not yet accepted shows again at the next load.
void LicenceDisplayer::Close() {
    gameObject().SetActive(false);
}

}  // namespace game
