// A placed piece arrives with a pop: each time its object is switched on it plays its audio
// source (the tick) in its first frame and, unless motion is reduced, grows its look from a
// smaller size to its own with a little overshoot. A pooled copy switched on and off again
// while its pool fills never sees a frame, so it stays quiet.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/reflection.h"

namespace game {

class PopIn : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<PopIn>& c) {
        c.Field("look", &PopIn::look)
            .Field("duration", &PopIn::duration)
            .Field("from", &PopIn::from);
    }

    engine::Handle<engine::GameObject> look;  // what grows; its scale in the file is its own
    float duration = 0.15f;                   // seconds to full size
    float from = 0.55f;                       // the size it starts at, of its own

    static float ScaleAt(float t, float from);  // the look's size at t of 0..1: from .. 1

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    glm::vec3 own_{1.0f};
    bool fresh_ = false;  // switched on, its first frame not yet seen
    float age_ = -1.0f;   // seconds since the pop began; below 0: not popping
};

}  // namespace game
