// Small functions the menus and the run share about scene objects.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class Helpers {
  public:
    // Moves every object under root that has a renderer, root and inactive ones included, to
    // the render layer layer, so that a camera with that layer draws the whole model.
    static void SetRendererLayerRecursive(engine::GameObject& root, int layer);
};

}  // namespace game
