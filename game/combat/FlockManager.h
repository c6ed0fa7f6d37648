// A flock of drones: made around the manager when it starts, kept inside a box about it, and
// drawn now and then toward a goal that wanders inside the same box.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/assets.h"
#include "engine/core/reflection.h"

namespace game {

class FlockManager : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<FlockManager>& c);

    engine::AssetRef<engine::Template> fishTemplate;  // one member, carrying a Flock
    int numFish = 20;
    std::vector<engine::Handle<engine::GameObject>> allFish;
    glm::vec3 swimLimits{5.0f, 5.0f, 5.0f};  // half extents of the flock's box
    glm::vec3 goalPos{0.0f};
    float minSpeed = 0.0f;
    float maxSpeed = 0.0f;
    float neighbourDistance = 0.0f;
    float rotationSpeed = 0.0f;

  protected:
    void Start() override;
    void Update() override;

  private:
    glm::vec3 RandomSpot() const;  // a point of the box about the manager
};

}  // namespace game
