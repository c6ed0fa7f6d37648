// The level camera shakes briefly when the vehicle takes a hit (a fall onto a gap's floor, a
// hazard): "Deads" rising starts a shake that dies away over `duration`. Reduced motion keeps
// the camera still.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/random.h"
#include "engine/core/reflection.h"

namespace game {

class CameraShake : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<CameraShake>& c) {
        c.Field("duration", &CameraShake::duration).Field("strength", &CameraShake::strength);
    }

    float duration = 0.35f;  // seconds
    float strength = 0.3f;   // the largest offset, in world units

    bool shaking() const { return left_ > 0.0f; }

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    int deads_ = 0;
    float left_ = 0.0f;
    glm::vec3 offset_{0.0f};    // what the last frame added to the position
    glm::vec3 shakenAt_{0.0f};  // where that left the camera
    engine::Random random_;     // its own, so a shake leaves the game's sequence alone
};

}  // namespace game
