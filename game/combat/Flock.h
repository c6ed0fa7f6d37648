// One member of a drone flock: it turns back into the manager's box when it leaves it, away
// from what lies ahead of it, and now and then steers with its neighbours (toward their centre
// and the flock's goal, away from those closer than one unit, at their mean speed).
#pragma once

#include "engine/core/reflection.h"
#include "game/combat/FlockManager.h"

namespace game {

class Flock : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Flock>& c);

    engine::Handle<FlockManager> myManager;  // set by the manager that made it
    float speed = 0.0f;                      // units per second along its own forward
    bool turning = false;

    void ApplyRules();  // steers with the neighbours, at their mean speed

  protected:
    void Start() override;
    void Update() override;

  private:
    void TurnTowards(glm::vec3 direction, float dt);
};

}  // namespace game
