// Spins its object about its own z axis for as long as it runs: one way when its parent faces
// straight ahead (heading exactly 0), the other way under any other heading.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/reflection.h"

namespace game {

class Rotate : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Rotate>& c) { c.Field("speed", &Rotate::speed); }

    glm::vec3 rotationAngle{0.0f};  // degrees per second at speed 1, chosen at start
    bool rotationForward = false;   // the parent faces heading 0
    float speed = 1.0f;

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
