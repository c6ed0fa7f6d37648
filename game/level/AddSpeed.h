// A speed pad: every entry of the vehicle's body sets the speed and the build interval.
#pragma once

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"

namespace game {

class AddSpeed : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<AddSpeed>& c) {
        c.Field("spawnerTime", &AddSpeed::spawnerTime).Field("playerSpeed", &AddSpeed::playerSpeed);
    }

    float spawnerTime = 0.2f;
    float playerSpeed = 8.0f;

  protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
