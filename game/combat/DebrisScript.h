// A loose piece of a wreck that clinks when it strikes something hard.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace game {

class DebrisScript : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<DebrisScript>& c);

    std::vector<engine::AssetRef<engine::AudioClip>> debrisSounds;
    engine::Handle<engine::AudioSource> audioSource;

  protected:
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    static constexpr float kHardStrike = 50.0f;  // units per second, exclusive
};

}  // namespace game
