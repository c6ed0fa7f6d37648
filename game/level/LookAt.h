// Turns this object every frame so that it faces its target, world up kept up.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class LookAt : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<LookAt>& c) { c.Field("target", &LookAt::target); }

    engine::Handle<engine::GameObject> target;

  protected:
    void Update() override;
};

}  // namespace game
