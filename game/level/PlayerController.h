// The level's vehicle: drives forward at "Speed" while "IsStart" is 1, turns with
// "Direction", carries the runner character, publishes its position for the platform
// builder, plays the runner's run, finish and death animations, and dies when the hits in
// "Deads" reach its lives. In a run its lives are the run's: every counted hit costs the runner
// a heart, and a fall that leaves one puts the vehicle back on the road before the gap. Its physics
// step runs after the level flow's.
#pragma once

#include <array>

#include "engine/core/reflection.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace game {

class DeadPlatform;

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
    // Back on solid road a few units before the place it left the road, standing, with the
    // bridge stock it had there, the hazard that hit it and its own death armed again.
    void PutBack();

  protected:
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    struct RoadPoint {
        glm::vec3 position{0.0f};
        int direction = 0;
        int stock = 0;
    };
    static constexpr size_t k_RoadPoints = 256;  // about five seconds of driving

    void SetRunnerTrigger(const char* trigger);
    void CountHits();
    void NoteRoad();
    bool Fell() const;
    const RoadPoint* PutBackPoint() const;
    engine::GameObject* RunnerModel() const;
    void CheckDeath();
    void Turn();
    void Drive(float step);

    int m_Hits = 0;                // "Deads" as last counted against the runner
    bool m_RunnerCounted = false;  // the last step counted hits against a runner with hearts
    engine::Handle<DeadPlatform> m_LastHazard;  // the last one the vehicle ran into
    std::array<RoadPoint, k_RoadPoints> m_Road{};
    size_t m_RoadCount = 0;  // points noted, the newest at (m_RoadCount - 1) % k_RoadPoints
};

}  // namespace game
