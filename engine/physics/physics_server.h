// The physics: one Bullet dynamics world per engine, stepped by the engine after each fixed
// step's FixedUpdate. Each step: transforms moved by game code teleport their bodies and
// colliders (a dynamic body keeps its velocity), Bullet steps, dynamic bodies write their
// placement back to their transforms, then collision and trigger entries go out.
// Rigidbody and Collider components join and leave it themselves; game code reaches it
// through FindPhysics() or the Physics functions of physics.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/contact_events.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_overlap.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
struct btDbvtNode;
struct btOverlapFilterCallback;

namespace engine {

class PhysicsServer final : public Server {
  public:
    PhysicsServer();            // add it with Engine::AddServer, where FindPhysics() finds it
    ~PhysicsServer() override;  // takes every body and collider out of the simulation
    PhysicsServer(const PhysicsServer&) = delete;
    PhysicsServer& operator=(const PhysicsServer&) = delete;

    void PhysicsStep(float dt) override;  // sync, step, write back, events

    glm::vec3 gravity() const { return gravity_; }  // (0, -9.81, 0) at first
    void SetGravity(glm::vec3 gravity);             // for every body that uses gravity

    // ---- The collision matrix (layers 0 to 31; all pairs collide at first) ------------
    void IgnoreLayerCollision(int a, int b, bool ignore = true);  // bad layers: an error
    bool GetIgnoreLayerCollision(int a, int b) const;             // false for bad layers

    // ---- Queries (only colliders in the simulation, on a layer of mask) -----------------
    // The closest hit along the ray within maxDistance; false when nothing is hit or the
    // direction is zero.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit* hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 uint32_t mask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Collide) const;
    // Colliders overlapping the sphere, in creation order, at most maxResults.
    std::vector<Collider*> OverlapSphere(glm::vec3 centre, float radius,
                                         uint32_t mask = kDefaultRaycastLayers,
                                         size_t maxResults = SIZE_MAX,
                                         QueryTriggers triggers = QueryTriggers::Collide) const;
    // Colliders overlapping the oriented box, in creation order, at most maxResults.
    std::vector<Collider*> OverlapBox(glm::vec3 centre, glm::vec3 halfExtents,
                                      glm::quat orientation = {1, 0, 0, 0},
                                      uint32_t mask = kDefaultRaycastLayers,
                                      size_t maxResults = SIZE_MAX,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;

    size_t bodyCount() const { return bodies_.size(); }         // bodies in the simulation
    size_t colliderCount() const { return colliders_.size(); }  // colliders in it
    size_t pairCount() const;  // pairs of objects Bullet looks at closely each step

  private:
    friend class Rigidbody;
    friend class Collider;
    struct PairFilter;

    // ---- Membership, for the components ------------------------------------------------
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Refresh(Rigidbody& body);  // any of its settings changed
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Rebuild(Collider& collider);  // its trigger flag or its kind of shape changed
    void Reshape(Collider& collider);  // its dimensions changed

    // ---- Bullet representation ----------------------------------------------------------
    void Insert(Collider& collider);  // builds its shape and files it with its body or alone
    // Takes its shape out of Bullet and hands it back; settle: its body takes in the change
    // at once.
    std::unique_ptr<btCollisionShape> Extract(Collider& collider, bool settle = true);
    // Its standalone object to its transform; refit: its bounds too, at once (the step
    // refits only what is awake).
    void Place(Collider& collider, bool refit = true);
    void MoveChild(Collider& collider);  // its place in its body's compound
    // Its place on its body as a move of the body alone leaves it (known only for a collider
    // on a child of the body's object), to tell at once that only the body moved.
    static Collider::OnBody OnBodyOf(const Collider& collider);
    void WakeBodiesNear(const btCollisionObject& object);  // sleeping bodies it touches
    void BodyShapeChanged(Rigidbody& body);                // after its compound changed
    void ApplySettings(Rigidbody& body);
    void AddToWorld(Rigidbody& body);
    void AddToWorld(Collider& collider);
    // Drops the object's pairs the pair filter now refuses and finds those it now lets by,
    // leaving the object where it is filed.
    void Refilter(btCollisionObject& object);
    Rigidbody* NearestBody(const Collider& collider) const;
    bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const;
    bool CountsAsContact(const Collider& a, const Collider& b) const;
    bool Accepts(const Collider& c, uint32_t mask, QueryTriggers triggers) const;
    std::vector<Collider*> Overlap(btCollisionObject& probe, uint32_t mask, size_t maxResults,
                                   QueryTriggers triggers) const;

    // ---- The step -------------------------------------------------------------------
    void PushTransforms();
    // Steps in place before a kinematic body sleeps: one for Bullet to see it still, one more.
    static constexpr int kKinematicStillSteps = 2;
    void PushKinematic(Rigidbody& body, bool moved);
    void PushCollider(Collider& collider);
    void PullTransforms();
    void RefilterAll();
    void SettleStaticTree();

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, 32> collides_;  // bit b of entry a: layers a and b collide
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Rigidbody*> bodies_;    // in order of joining
    std::vector<Collider*> colliders_;  // in order of joining
    ContactTracker contacts_;
    std::vector<bullet::TriggerTouch> triggerTouches_;  // the step's, of pairs with a trigger
    int newStatics_ =
        0;  // static objects filed since the broadphase was last rebuilt, less those gone
    int stepsSinceFiling_ = 0;                         // steps since the last of them
    mutable std::vector<const btDbvtNode*> rayStack_;  // a ray cast's walk, kept for its capacity
};

PhysicsServer* FindPhysics();  // the current engine's physics; null when it has none

}  // namespace engine
