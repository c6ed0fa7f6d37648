// A rigid body: moves its object and the colliders on it and below it (down to the next
// Rigidbody) under gravity, forces and contacts. In the simulation while enabled on an active
// object; it comes back at rest where its object then stands. A kinematic body is moved only
// by game code (through its transform) and pushes dynamic bodies out of its way.
//
// Explosion force, as AddExplosionForce applies it. With p the body's position, c the centre,
// r = |p - c| and R the radius:
//   no force when R > 0 and r > R;
//   magnitude  = force * (1 - r / R), or force when R is 0;
//   direction  = normalize(p - (c - (0, upwardsModifier, 0))), straight up when that is zero;
// applied at the body's position in the given mode.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/reflection.h"

class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsServer;

enum class ForceMode {
    Force,           // a push over the next step, scaled by mass
    Impulse,         // an instant change of momentum, scaled by mass
    VelocityChange,  // an instant change of velocity, whatever the mass
    Acceleration,    // a push over the next step, whatever the mass
};

// Axes a body may not move along or turn about (world axes); combine with |.
namespace Constraints {
constexpr uint32_t kNone = 0;
constexpr uint32_t kFreezePositionX = 1u << 1;
constexpr uint32_t kFreezePositionY = 1u << 2;
constexpr uint32_t kFreezePositionZ = 1u << 3;
constexpr uint32_t kFreezeRotationX = 1u << 4;
constexpr uint32_t kFreezeRotationY = 1u << 5;
constexpr uint32_t kFreezeRotationZ = 1u << 6;
constexpr uint32_t kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ;
constexpr uint32_t kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;
constexpr uint32_t kFreezeAll = kFreezePosition | kFreezeRotation;
}  // namespace Constraints

// The explosion's force on a body at bodyPosition (the formula above); zero outside.
glm::vec3 ExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier,
                         glm::vec3 bodyPosition);

class Rigidbody final : public Behaviour {
  public:
    static void Reflect(ClassBuilder<Rigidbody>& c);  // the settings below, by their names
    Rigidbody();                                      // dynamic, 1 kg, with gravity
    ~Rigidbody() override;                            // frees its Bullet body, if one is left

    // ---- Settings -------------------------------------------------------------------
    float mass() const { return mass_; }
    void SetMass(float mass);  // kilograms; zero or less is refused
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);  // turning dynamic lets it fall from where it is
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);         // off: it drifts until something pushes it
    float drag() const { return drag_; }  // fraction of speed lost per second, 0 to 1
    void SetDrag(float drag);             // clamped to 0 to 1
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);  // clamped to 0 to 1
    uint32_t constraints() const { return constraints_; }
    void SetConstraints(uint32_t constraints);  // Constraints bits; frozen speeds drop to zero
    bool continuousCollision() const { return continuous_; }
    void SetContinuousCollision(bool on);  // sweeps a fast body so it stops at thin walls

    // ---- Motion ---------------------------------------------------------------------
    glm::vec3 velocity() const;                   // world units per second
    void SetVelocity(glm::vec3 velocity);         // wakes the body
    glm::vec3 angularVelocity() const;            // radians per second about world axes
    void SetAngularVelocity(glm::vec3 velocity);  // wakes the body
    glm::vec3 position() const;                   // the body's own placement
    glm::quat rotation() const;

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);            // world axes
    void AddRelativeForce(glm::vec3 force, ForceMode mode = ForceMode::Force);    // own axes
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);          // world axes
    void AddRelativeTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);  // own axes
    void AddForceAtPosition(glm::vec3 force, glm::vec3 position,
                            ForceMode mode = ForceMode::Force);  // also turns the body
    void AddExplosionForce(float force, glm::vec3 centre, float radius,
                           float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);  // formula at the top

    bool IsSleeping() const;  // at rest and left out of the simulation until woken
    void Sleep();             // stops it and lets it sleep
    void WakeUp();            // back into the simulation

    bool inSimulation() const { return registered_; }  // enabled on an active object

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsServer;
    friend class ContactTracker;

    void Refresh();  // the settings changed: the server applies them
    void Leave();    // out of the simulation

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    uint32_t constraints_ = Constraints::kNone;
    bool continuous_ = false;
    glm::vec3 velocity_{0.0f};  // kept while out of the simulation
    glm::vec3 angularVelocity_{0.0f};

    // Owned by the physics while registered.
    bool registered_ = false;
    std::unique_ptr<btCompoundShape> compound_;  // the solid colliders moving with it
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> colliders_;  // every collider moving with it
    uint64_t seenVersion_ = 0;
    int seenLayer_ = 0;
    bool filedKinematic_ = false;   // the kind its pairs in Bullet were judged for
    int stillSteps_ = 0;            // steps in a row a kinematic body was not moved
    glm::vec3 stepVelocity_{0.0f};  // before the last step, for collision reports
};

}  // namespace engine
