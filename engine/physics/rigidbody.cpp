/*
 * Holds a body's settings and turns motion calls into calls on its Bullet body. A setter checks or
 * limits its value, returns early if nothing changes, then stores it and has the physics server
 * apply it through Refresh. Velocities, forces and sleep skip the server and act on body_
 * directly; without a body_, velocities are kept in fields and forces are dropped. Enabling
 * registers the component with the server; disabling or destroying it takes it out again.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_server.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

// A NaN or an infinity would spread through the whole simulation: refuse it at the door.
bool Finite(const Rigidbody& body, glm::vec3 v, const char* what) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
    Log::Error(fmt::format("Rigidbody on '{}': {} refused, it is not finite", body.name(), what),
               body.id());
    return false;
}

}  // namespace

// Distance and falloff use the true centre; only the direction uses the lowered one. With force
// 100, centre at the origin, radius 10, upwardsModifier 3 and a body at (0, 0, 4), the magnitude
// is 100 * (1 - 4 / 10) = 60, the direction (0, 3, 4) / 5, and the result (0, 36, 48).
glm::vec3 ExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier,
                         glm::vec3 bodyPosition) {
    float distance = glm::length(bodyPosition - centre);
    // A radius of zero or less means no limit and no falloff, which also keeps the division below
    // from seeing zero.
    if (radius > 0.0f && distance > radius) return glm::vec3(0.0f);
    float magnitude = radius > 0.0f ? force * (1.0f - distance / radius) : force;
    glm::vec3 away = bodyPosition - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
    float length = glm::length(away);
    // Dividing by a length near zero would give a NaN or a wild direction.
    glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    return direction * magnitude;
}

void Rigidbody::Reflect(ClassBuilder<Rigidbody>& c) {
    c.Field("mass", &Rigidbody::mass_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("constraints", &Rigidbody::constraints_)
        .Field("continuousCollision", &Rigidbody::continuous_);
}

Rigidbody::Rigidbody() = default;
// Defined here because the header only forward declares the Bullet types, and unique_ptr needs
// them complete to delete them.
Rigidbody::~Rigidbody() = default;

// Outside the simulation the new value just stays in its field.
void Rigidbody::Refresh() {
    if (!registered_) return;
    if (PhysicsServer* physics = FindPhysics()) physics->Refresh(*this);
}

void Rigidbody::SetMass(float mass) {
    // Written as a negated test so that NaN is refused too; mass <= 0 would let it through.
    if (!(mass > 0.0f)) {
        Log::Error(
            fmt::format("Rigidbody on '{}': mass {} refused, it must be positive", name(), mass),
            id());
        return;
    }
    if (mass == mass_) return;
    mass_ = mass;
    Refresh();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    Refresh();
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    Refresh();
}

void Rigidbody::SetDrag(float drag) {
    // Clamped before the comparison, so setting 1.5 and then 2 stores 1 once and refreshes once.
    drag = std::clamp(drag, 0.0f, 1.0f);
    if (drag == drag_) return;
    drag_ = drag;
    Refresh();
}

void Rigidbody::SetAngularDrag(float drag) {
    drag = std::clamp(drag, 0.0f, 1.0f);
    if (drag == angularDrag_) return;
    angularDrag_ = drag;
    Refresh();
}

void Rigidbody::SetConstraints(uint32_t constraints) {
    // Drops bits that name no axis: 0xFF becomes 0x7E.
    constraints &= Constraints::kFreezeAll;
    if (constraints == constraints_) return;
    constraints_ = constraints;
    Refresh();
}

void Rigidbody::SetContinuousCollision(bool on) {
    if (on == continuous_) return;
    continuous_ = on;
    Refresh();
}

glm::vec3 Rigidbody::velocity() const {
    return body_ ? ToGlm(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    if (!Finite(*this, velocity, "velocity")) return;
    if (!body_) {
        velocity_ = velocity;
        return;
    }
    // Bullet stores the velocity as given, so the factor is applied here: (3, 5, 0) with factor
    // (1, 0, 1) becomes (3, 0, 0).
    body_->setLinearVelocity(ToBt(velocity) * body_->getLinearFactor());
    body_->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? ToGlm(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
    if (!Finite(*this, velocity, "angular velocity")) return;
    if (!body_) {
        angularVelocity_ = velocity;
        return;
    }
    body_->setAngularVelocity(ToBt(velocity) * body_->getAngularFactor());
    body_->activate(true);
}

// After game code moves the transform, this still gives the old placement until PushTransforms
// copies the move in.
glm::vec3 Rigidbody::position() const {
    return body_ ? ToGlm(body_->getWorldTransform().getOrigin()) : transform().position();
}

glm::quat Rigidbody::rotation() const {
    return body_ ? ToGlm(body_->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (!body_ || isKinematic_ || !Finite(*this, force, "force")) return;
    btVector3 f = ToBt(force);
    // Bullet divides by mass, so the modes that ignore mass multiply by it first: at mass 2, an
    // acceleration of 10 becomes a force of 20. Forces add up until the step; impulses change the
    // velocity at once.
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(glm::vec3 force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (!body_ || isKinematic_ || !Finite(*this, torque, "torque")) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            // Added straight to the velocity, so inertia plays no part; the factor keeps frozen
            // axes still.
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
        case ForceMode::Acceleration:
            // Whatever the inertia: the step's worth of turning, added now.
            body_->setAngularVelocity(body_->getAngularVelocity() +
                                      t * Time::kFixedDeltaTime * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeTorque(glm::vec3 torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode) {
    if (!body_ || isKinematic_ || !Finite(*this, force, "force")) return;
    if (!Finite(*this, position, "force position")) return;
    bool massless = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    btVector3 f = ToBt(massless ? force * mass_ : force);
    // Bullet wants the point relative to the body's centre; a zero arm pushes without turning.
    btVector3 arm = ToBt(position - this->position());
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        body_->applyForce(f, arm);
    } else {
        body_->applyImpulse(f, arm);
    }
    body_->activate(true);
}

void Rigidbody::AddExplosionForce(float force, glm::vec3 centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
    glm::vec3 push = ExplosionForce(force, centre, radius, upwardsModifier, position());
    // A body out of range is skipped because AddForce would wake it even for a zero push.
    if (push != glm::vec3(0.0f)) AddForce(push, mode);
}

// Also true for a kinematic body that PushKinematic has put to sleep; false without a Bullet body.
bool Rigidbody::IsSleeping() const {
    return body_ && !body_->isActive();
}

void Rigidbody::Sleep() {
    // A kinematic body's sleep is run by PushKinematic, which counts its still steps.
    if (!body_ || isKinematic_) return;
    // Cleared first, or the body would carry on at its old speed when woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

void Rigidbody::OnEnable() {
    if (PhysicsServer* physics = FindPhysics()) physics->Register(*this);
}

void Rigidbody::OnDisable() {
    Leave();
}

void Rigidbody::OnDestroy() {
    Leave();
}

void Rigidbody::Leave() {
    // Both OnDisable and OnDestroy come here, so a body that is not registered must be left alone.
    if (!registered_) return;
    if (PhysicsServer* physics = FindPhysics()) physics->Unregister(*this);
}

GRIMBLE_COMPONENT(Rigidbody)

}  // namespace engine
