// The level camera: stands at a fixed offset from the vehicle and looks at a fixed angle, both
// chosen by the course direction, and snaps to the other side in the step the course turns.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/reflection.h"

namespace game {

class CameraFollow : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<CameraFollow>& c) {
        c.Field("forwardOffset", &CameraFollow::forwardOffset)
            .Field("leftOffset", &CameraFollow::leftOffset)
            .Field("forwardRotation", &CameraFollow::forwardRotation)
            .Field("leftRotation", &CameraFollow::leftRotation);
    }

    engine::Handle<engine::GameObject> player;
    int Direction = 0;
    glm::vec3 offset{0.0f};
    glm::vec3 forwardOffset{5.0f, 4.0f, -8.0f};
    glm::vec3 leftOffset{8.0f, 4.0f, 5.0f};
    glm::vec3 forwardRotation{15.0f, -172.6f, 0.0f};  // Euler degrees, straight on
    glm::vec3 leftRotation{15.0f, -120.0f, 0.0f};     // Euler degrees, after a left turn

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    void ApplyRotation();
};

}  // namespace game
