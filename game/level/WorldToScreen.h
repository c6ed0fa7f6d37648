// Keeps a screen-space cross on the screen position of this world object.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class WorldToScreen : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<WorldToScreen>& c) {
        c.Field("crosshair", &WorldToScreen::crosshair);
    }

    engine::Handle<engine::GameObject> crosshair;

  protected:
    void Update() override;
};

}  // namespace game
