/*
 * Start overwrites the local scale with an x mirror; Update leaves the rotation alone without a
 * main camera.
 */
#include "game/level/LookAtCamera.h"

#include "engine/render/camera.h"

namespace game {

GRIMBLE_COMPONENT(LookAtCamera)

void LookAtCamera::Start() {
    transform().SetLocalScale({-1.0f, 1.0f, 1.0f});
}

void LookAtCamera::Update() {
    if (engine::Camera* view = engine::Camera::main())
        transform().LookAt(view->transform().position());
}

}  // namespace game
