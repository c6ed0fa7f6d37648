#include "game/combat/GunMount.h"

#include "game/shell/GameManager.h"
#include "game/states/GameState.h"

namespace game {

GRIMBLE_COMPONENT(GunMount)

// The run's own state (or the tutorial's, which is one) keeps the level on screen; the loadout
// and the game over lie over it. Without a state stack (the range) nothing does.
bool GunMount::LevelOnScreen() {
    GameManager* manager = GameManager::instance();
    AState* top = manager ? manager->topState() : nullptr;
    return !top || dynamic_cast<GameState*>(top) != nullptr;
}

void GunMount::LateUpdate() {
    engine::Camera* view = engine::Camera::main();
    if (engine::Camera* gun = gunCamera.Get()) {
        const bool drawn = view && LevelOnScreen();
        if (gun->enabled() != drawn) gun->SetEnabled(drawn);
    }
    if (!view) return;
    view->cullingMask &= ~(1u << gunLayer);
    const engine::Transform& eye = view->transform();
    transform().SetPositionAndRotation(eye.position(), eye.rotation());
}

}  // namespace game
