// Steers an enemy's navigation agent to its goal, switches the goal to the vehicle once the
// enemy enters a "CloseToPlayer" volume, and plays the climb on "Climb" and "Climbed" volumes.
// An enemy whose goal was never set runs to the vehicle: a pooled enemy is made from a
// template, which cannot point at an object of the level.
#pragma once

#include "engine/core/reflection.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

class AIController : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<AIController>& c);

    engine::Handle<engine::GameObject> goal;
    engine::Handle<engine::NavMeshAgent> agent;  // the enemy's own, taken at start and enable

    void SetDestination();  // to where the goal stands now; nothing while disabled

  protected:
    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    static constexpr float kChaseDelay = 2.0f;
    static constexpr float kChaseInterval = 0.3f;

    void TakeAgent();
    engine::GameObject* Goal() const;
};

}  // namespace game
