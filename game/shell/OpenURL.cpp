/*
 * Passes the address held in the component's field to the platform layer as it stands.
 */
#include "game/shell/OpenURL.h"
#include "engine/platform/application.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(OpenURL)

void OpenURL::OpenURLOnClick() {
    engine::GetApp().OpenURL(websiteAddress);
}

}  // namespace game
