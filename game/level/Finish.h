// A finish zone: the vehicle entering it ends the level with this zone's multiplier, as long
// as the level it was loaded with is still the current one.
#pragma once

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"

namespace game {

class Finish : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Finish>& c) { c.Field("xScore", &Finish::xScore); }

    int xScore = 0;
    int levelId = 0;

  protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
