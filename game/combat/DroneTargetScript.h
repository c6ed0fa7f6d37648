// What can be shot on a drone ("DroneTarget"): a weapon sets isHit, and in its next frame the
// drone leaves its flock for good, drops, and after a short random time rises again, ready to be
// hit once more. The first hit in a level pays the runner the coins the drone carries.
#pragma once

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "game/combat/HitState.h"

namespace game {

class DroneTargetScript : public HitState {
  public:
    static void Reflect(engine::ClassBuilder<DroneTargetScript>& c);

    bool isHit = false;  // set by the weapons; randomTime is how long it stays down
    engine::AssetRef<engine::AudioClip> upSound;
    engine::AssetRef<engine::AudioClip> downSound;
    engine::Handle<engine::AudioSource> audioSource;
    // Inactive coins the drone carries; the first hit hands them to the runner's collider as
    // if it had run through them. Without a runner (the range) they stay.
    engine::Handle<engine::GameObject> coins;
    bool paidOut = false;

  protected:
    void Update() override;

  private:
    void Fall();
    void PayOut();
    void PlayClip(const char* state);
    engine::Routine DelayTimer();
};

}  // namespace game
