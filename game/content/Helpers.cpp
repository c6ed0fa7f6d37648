/*
 * Forwards to the engine function of the same name, adding nothing.
 */
#include "game/content/Helpers.h"

#include "engine/render/renderers.h"

namespace game {

void Helpers::SetRendererLayerRecursive(engine::GameObject& root, int layer) {
    engine::SetRendererLayerRecursive(root, layer);
}

}  // namespace game
