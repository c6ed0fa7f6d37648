// An explosive barrel: once told to explode it waits a moment, then leaves its wreck, pushes
// the loose remains away, sets off the barrels and marks the targets within its reach, leaves
// an explosion on the ground and is gone. Barrels close together go off one after another.
#pragma once

#include "engine/core/assets.h"
#include "engine/core/reflection.h"
#include "game/combat/HitState.h"

namespace game {

class ExplosiveBarrelScript : public HitState {
  public:
    static void Reflect(engine::ClassBuilder<ExplosiveBarrelScript>& c);
    ExplosiveBarrelScript();

    bool explode = false;  // set by a shot, a grenade or another barrel; then randomTime to go
    engine::AssetRef<engine::Template> explosionTemplate;
    engine::AssetRef<engine::Template> destroyedBarrelTemplate;
    float explosionRadius = 12.5f;
    float explosionForce = 4000.0f;  // the push is 50 times this

  protected:
    void Update() override;

  private:
    static constexpr float kPushFactor = 50.0f;

    engine::Routine Explode();
};

}  // namespace game
