// A spent cartridge case: thrown out spinning when it is made, it clinks a moment after each
// use and goes back to its pool after a while.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace game {

class CasingScript : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<CasingScript>& c);

    float minimumXForce = 0.0f, maximumXForce = 0.0f;
    float minimumYForce = 0.0f, maximumYForce = 0.0f;
    float minimumZForce = 0.0f, maximumZForce = 0.0f;
    float minimumRotation = 0.0f, maximumRotation = 0.0f;
    float despawnTime = 0.0f;
    std::vector<engine::AssetRef<engine::AudioClip>> casingSounds;
    engine::Handle<engine::AudioSource> audioSource;
    float speed = 2500.0f;  // the seen spin, degrees per second

  protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

  private:
    engine::Routine RemoveCasing();
    engine::Routine PlaySound();
};

}  // namespace game
