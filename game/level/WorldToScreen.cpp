/*
 * Projects this object's position through the main camera on each Update; without a camera or
 * cross, nothing moves.
 */
#include "game/level/WorldToScreen.h"

#include "engine/render/camera.h"

namespace game {

GRIMBLE_COMPONENT(WorldToScreen)

void WorldToScreen::Update() {
    engine::GameObject* cross = crosshair.Get();
    engine::Camera* view = engine::Camera::main();
    if (!cross || !view) return;
    cross->transform().SetPosition(view->WorldToScreenPoint(transform().position()));
}

}  // namespace game
