/*
 * Sets one bit of the camera's depth texture mode once, on waking, and leaves the mode's other
 * bits as they were.
 */
#include "game/content/FixMobileDepth.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace game {

GRIMBLE_COMPONENT(FixMobileDepth)

void FixMobileDepth::Awake() {
    engine::Camera* camera = gameObject().GetComponent<engine::Camera>();
    if (!camera) {
        engine::Log::Warning("FixMobileDepth has no camera on its object", id());
        return;
    }
    camera->depthTextureMode |= 1;
}

}  // namespace game
