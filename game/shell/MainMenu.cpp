/*
 * Passes the scene name it is given to the engine's loader, keeping no state.
 */
#include "game/shell/MainMenu.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(MainMenu)

void MainMenu::LoadScene(const std::string& name) {
    engine::GetScenes().LoadScene(name, engine::LoadSceneMode::Single);
}

}  // namespace game
