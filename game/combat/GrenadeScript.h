// A thrown grenade: pushed forward and spun, it slows the game down, and when its fuse is out it
// leaves an explosion on the ground, marks the targets and sets off the barrels within its
// radius (it pushes nothing), and is gone.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "engine/core/reflection.h"

namespace game {

class GrenadeScript : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<GrenadeScript>& c);

    float grenadeTimer = 5.0f;  // the fuse
    engine::AssetRef<engine::Template> explosionTemplate;
    float radius = 25.0f;
    float minimumForce = 1500.0f;
    float maximumForce = 2500.0f;
    float throwForce = 0.0f;  // drawn at creation
    engine::Handle<engine::AudioSource> impactSound;

  protected:
    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    engine::Routine ExplosionTimer();
    void Explode();
};

}  // namespace game
