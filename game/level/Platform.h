// A pooled bridge piece: placed by the platform builder, it drops once the vehicle has passed
// it (or its lifetime is over), freezes after dropping a while and goes back to its pool.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/reflection.h"
#include "engine/physics/rigidbody.h"

namespace game {

class Platform : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Platform>& c) {
        c.Field("timeMax", &Platform::timeMax)
            .Field("timeMax2", &Platform::timeMax2)
            .Field("vibrationPower", &Platform::vibrationPower)
            .Field("distance", &Platform::distance);
    }

    static constexpr float k_RecycleDelay = 1.0f;

    engine::Handle<engine::Rigidbody> rb;
    float time = 0.0f;
    float timeMax = 0.0f;
    float time2 = 0.0f;
    float timeMax2 = 0.0f;
    int direction = 0;
    float x = 0.0f;
    float z = 0.0f;
    int vibrationPower = 20;
    float distance = 1.5f;
    glm::quat originalRotationValue{1, 0, 0, 0};

  protected:
    void Start() override;
    void FixedUpdate() override;

  private:
    void DropStep(float step);
    engine::Routine Recycle();
    void Freeze();
};

}  // namespace game
