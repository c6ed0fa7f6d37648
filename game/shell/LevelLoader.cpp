/*
 * Hands the given scene name straight to the engine's loader and keeps no state.
 */
#include "game/shell/LevelLoader.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(LevelLoader)

void LevelLoader::LoadLevel(const std::string& name) {
    engine::GetScenes().LoadScene(name, engine::LoadSceneMode::Single);
}

}  // namespace game
