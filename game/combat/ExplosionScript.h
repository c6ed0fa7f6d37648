// The explosion effect a grenade or barrel leaves: a sound, a short light flash, and when its
// time is up normal game speed again and the effect gone.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/render/light.h"

namespace game {

class ExplosionScript : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ExplosionScript>& c);

    float despawnTime = 10.0f;
    float lightDuration = 0.02f;
    engine::Handle<engine::Light> lightFlash;
    std::vector<engine::AssetRef<engine::AudioClip>> explosionSounds;
    engine::Handle<engine::AudioSource> audioSource;

  protected:
    void Start() override;

  private:
    engine::Routine DestroyTimer();
    engine::Routine LightFlash();
};

}  // namespace game
