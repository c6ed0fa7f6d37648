// A gentle idle for show pieces (the start screen's vehicle): the object bobs up and down and
// sways about its vertical axis around where it stood, on game time. Reduced motion keeps it
// still.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/reflection.h"

namespace game {

class Hover : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Hover>& c) {
        c.Field("height", &Hover::height)
            .Field("sway", &Hover::sway)
            .Field("period", &Hover::period);
    }

    float height = 0.08f;  // how far it rises and sinks
    float sway = 6.0f;     // degrees either way
    float period = 1.6f;   // seconds of one bob

  protected:
    void Start() override;
    void Update() override;

  private:
    glm::vec3 home_{0.0f};
    glm::vec3 angles_{0.0f};
    float time_ = 0.0f;
};

}  // namespace game
