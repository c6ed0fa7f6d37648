#include "game/shell/DontOnDestroy.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(DontOnDestroy)

void DontOnDestroy::Start() {
    levelId = engine::GetPrefs().GetInt("levelId");
    engine::DontDestroyOnLoad(&gameObject());
    engine::GetScenes().LoadScene(levelId, engine::LoadSceneMode::Additive);
}

}  // namespace game
