// The level's vehicle: drives forward at "Speed" while "IsStart" is 1, turns with
// "Direction", carries the runner character, publishes its position for the platform
// builder, plays the runner's run, finish and death animations, and dies when the hits in
// "Deads" reach its lives. Its physics step runs after the level flow's.
#pragma once

#include "engine/core/reflection.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace game {

class PlayerController : public engine::Behaviour {
  public:
    static constexpr uint32_t k_StraightConstraints =
        engine::Constraints::kFreezePositionX | engine::Constraints::kFreezeRotation;
    static constexpr uint32_t k_LeftConstraints =
        engine::Constraints::kFreezePositionZ | engine::Constraints::kFreezeRotation;

    static void Reflect(engine::ClassBuilder<PlayerController>& c);

    bool isStarted = false;
    float speed = 0.0f;
    int direction = 0;
    int deads = 0;
    engine::Handle<engine::Rigidbody> rb;
    int maxLives = 1;
    bool gameLose = false;
    engine::Handle<engine::GameObject> GrimbleCollider;
    engine::Handle<engine::GameObject> GrimbleMesh;
    int runOnce = 0;
    int runOnce1 = 0;
    float CollisionCallAfterSeconds = 0.0f;

    void Anim_Run();                                     // the runner starts its run
    void Anim_Dizzy();                                   // the runner falls
    void CarOnRamp(const engine::Collision& collision);  // tilts the runner onto a built piece

  protected:
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    void SetRunnerTrigger(const char* trigger);
    engine::GameObject* RunnerModel() const;
    void CheckDeath();
    void Turn();
    void Drive(float step);
};

}  // namespace game
