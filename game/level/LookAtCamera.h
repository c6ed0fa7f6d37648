// Turns this object towards the main camera every frame, mirrored so that its front reads
// the right way round from the camera.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class LookAtCamera : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<LookAtCamera>&) {}

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
