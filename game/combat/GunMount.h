// Carries the first-person weapons: stands where the main camera stands, after the camera
// has moved, so the gun, its camera and whatever leaves the muzzle start from the player's
// eye. The gun layer is drawn by the gun camera alone, over the world with the depth cleared,
// so the mount takes that layer out of the main camera's view.
//
// The gun camera draws only while the level is the screen: the loadout and the game over
// stand on the level's camera too (the loadout turns the chosen character in front of it), and
// a rifle drawn over the world's depth would stand in front of them. The rig's gun camera starts
// switched off; the mount switches it on from the first frame the level is the screen.
#pragma once

#include "engine/core/reflection.h"
#include "engine/render/camera.h"

namespace game {

class GunMount : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<GunMount>& c) {
        c.Field("gunLayer", &GunMount::gunLayer)
            .Field("gunCamera", &GunMount::gunCamera)
            .ExecutionOrder(1100);  // after the camera rig
    }

    int gunLayer = 11;  // "Gun"
    engine::Handle<engine::Camera> gunCamera;

    static bool LevelOnScreen();  // no state of the run's stack lies over the level

  protected:
    void LateUpdate() override;
};

}  // namespace game
