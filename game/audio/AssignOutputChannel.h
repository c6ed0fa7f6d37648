// Routes the audio source on its object to the music player's mixer group of an exact name.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace game {

class AssignOutputChannel : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<AssignOutputChannel>& c) {
        c.Field("mixerGroup", &AssignOutputChannel::mixerGroup);
    }

    std::string mixerGroup;

  protected:
    void Awake() override;
};

}  // namespace game
