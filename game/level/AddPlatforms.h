// A pick-up on the course that refills the platform stock, up to a cap, once.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/physics/collision.h"

namespace game {

class AddPlatforms : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<AddPlatforms>& c) {
        c.Field("addNumber", &AddPlatforms::addNumber)
            .Field("maxPlatfroms", &AddPlatforms::maxPlatfroms)
            .Field("haveAudio", &AddPlatforms::haveAudio);
    }

    int addNumber = 0;
    int nowPlatforms = 0;
    int maxPlatfroms = 0;
    bool Check = false;
    bool haveAudio = false;
    engine::Handle<engine::AudioSource> audioSource;

  protected:
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
