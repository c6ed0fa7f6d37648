// Removes its object two seconds of game time after it starts (a blast's slow motion ends
// with it), and puts the game back to normal speed when the object goes, whoever slowed it.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class DestroyAfterSec : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<DestroyAfterSec>&) {}

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    static constexpr float kLifetime = 2.0f;
};

}  // namespace game
