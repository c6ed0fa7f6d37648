/*
 * Moves a new player's record from ftueLevel 0 to 1 before the main scene replaces the start
 * screen; a missing record costs the mark, not the start.
 */
#include "game/shell/StartButton.h"
#include "engine/platform/analytics.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/data/PlayerData.h"

namespace game {

GRIMBLE_COMPONENT(StartButton)

void StartButton::StartGame() {
    PlayerData* data = PlayerData::instance();
    if (!data) {
        engine::Log::Warning("The start button found no player record; the first press is not kept",
                             id());
    } else if (data->ftueLevel == 0) {
        // Raised before the save, so later presses skip this branch.
        data->ftueLevel = 1;
        data->Save();
        engine::GetAnalytics().FirstInteraction("start_button_pressed");
    }
    engine::GetScenes().LoadScene("main", engine::LoadSceneMode::Single);
}

}  // namespace game
