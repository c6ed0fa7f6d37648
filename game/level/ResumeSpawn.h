// The end of a shooting section: past it, holding the screen builds platforms again.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class ResumeSpawn : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ResumeSpawn>&) {}

  protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
