// The zone before the finish where no more platforms may be built.
#pragma once

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"

namespace game {

class FinishDontSpawn : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<FinishDontSpawn>&) {}

  protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
