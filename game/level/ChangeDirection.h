// A turn of the course: the vehicle entering it stores the new direction; the turn then goes.
#pragma once

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"

namespace game {

class ChangeDirection : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ChangeDirection>& c) {
        c.Field("SetDirection", &ChangeDirection::SetDirection);
    }

    int SetDirection = 0;  // 0 straight on (+z); anything else turned left (-x)

  protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
