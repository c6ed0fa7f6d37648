// The mark a shot leaves on metal: a sound, then back to its pool after a while.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace game {

class ImpactScript : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ImpactScript>& c);

    float despawnTimer = 10.0f;
    std::vector<engine::AssetRef<engine::AudioClip>> impactSounds;
    engine::Handle<engine::AudioSource> audioSource;

  protected:
    void OnEnable() override;

  private:
    engine::Routine DespawnTimer();
};

}  // namespace game
