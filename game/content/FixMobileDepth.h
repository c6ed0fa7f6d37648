// On a camera: makes it keep a depth texture as well, for the effects that read the scene's
// depth; a phone's camera keeps none unless asked.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class FixMobileDepth : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<FixMobileDepth>&) {}

  protected:
    void Awake() override;  // sets the depth bit of the camera on this object
};

}  // namespace game
