/*
 * Start settles the level number, through Menu when one exists and from the raw preference
 * otherwise, and loads that number as a build index once IsLevelScene accepts it.
 */
#include "game/shell/DontOnDestroy.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/level/Menu.h"

namespace game {

GRIMBLE_COMPONENT(DontOnDestroy)

bool DontOnDestroy::IsLevelScene(int buildIndex) {
    // For 3, the scene named level3 must sit at index 3; 0 and negatives fail before the lookup.
    return buildIndex >= 1 &&
           engine::GetScenes().BuildIndexOf("level" + std::to_string(buildIndex)) == buildIndex;
}

void DontOnDestroy::Start() {
    Menu* menu = engine::FindObjectOfType<Menu>();
    levelId = menu ? menu->PlayableStoredLevel() : engine::GetPrefs().GetInt("levelId");
    engine::DontDestroyOnLoad(&gameObject());
    if (!IsLevelScene(levelId)) {
        engine::Log::Error("There is no scene for level " + std::to_string(levelId), id());
        return;
    }
    engine::GetScenes().LoadScene(levelId, engine::LoadSceneMode::Additive);
}

}  // namespace game
