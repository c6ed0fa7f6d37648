// Plays the run's countdown sound once, half a second late, and switches its object off when
// the clip's length has gone by.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"

namespace game {

class CountdownSound : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<CountdownSound>& c) { (void)c; }

    static constexpr float k_StartDelay = 0.5f;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    engine::Handle<engine::AudioSource> m_Source;
    float m_TimeToDisable = 0.0f;
};

}  // namespace game
