// The start scene's own set-up: reads the player's record as the scene loads, because the
// start button reads it. The music player and the user agreement screen, which live from the
// first scene on, take this over when they arrive.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class StartSceneSetUp : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<StartSceneSetUp>&) {}

  protected:
    void Awake() override;  // PlayerData::Create
};

}  // namespace game
