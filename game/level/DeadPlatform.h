// A course hazard: the vehicle that runs into it is thrown back and takes one hit, once in
// the hazard's life. A destructible one is smashed instead while the runner is invincible,
// and smashed by the crash too otherwise, so that it never blocks the lane.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace game {

class DeadPlatform : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<DeadPlatform>& c) {
        c.Field("thrust", &DeadPlatform::thrust)
            .Field("thrust1", &DeadPlatform::thrust1)
            .Field("haveAudio", &DeadPlatform::haveAudio);
    }

    int deads = 0;
    bool Check = false;
    float thrust = 0.0f;
    float thrust1 = 0.0f;
    engine::Handle<engine::Rigidbody> rb;
    bool haveAudio = false;
    engine::Handle<engine::AudioSource> audioSource;

  protected:
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    bool RunnerInvincible() const;
    void Smash();  // the whole obstacle goes
};

}  // namespace game
