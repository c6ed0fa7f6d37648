// Carries the first-person weapons: stands where the main camera stands, after the camera
// has moved, so the gun, its camera and whatever leaves the muzzle start from the player's
// eye. The gun layer is drawn by the gun camera alone, over the world with the depth cleared,
// so the mount takes that layer out of the main camera's view.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class GunMount : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<GunMount>& c) {
        c.Field("gunLayer", &GunMount::gunLayer).ExecutionOrder(1100);  // after the camera rig
    }

    int gunLayer = 11;  // "Gun"

  protected:
    void LateUpdate() override;
};

}  // namespace game
