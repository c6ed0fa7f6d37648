#include "game/combat/GunMount.h"

#include "engine/render/camera.h"

namespace game {

GRIMBLE_COMPONENT(GunMount)

void GunMount::LateUpdate() {
    engine::Camera* view = engine::Camera::main();
    if (!view) return;
    view->cullingMask &= ~(1u << gunLayer);
    const engine::Transform& eye = view->transform();
    transform().SetPositionAndRotation(eye.position(), eye.rotation());
}

}  // namespace game
