// Ray casts and overlap tests against the colliders in the simulation.
#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_server.h"
#include "engine/physics/shape_lookup.h"

namespace engine {

using bullet::ColliderOf;
using bullet::ToBt;
using bullet::ToGlm;

namespace {

constexpr float kLongestRay = 1.0e6f;

// The closest hit among the colliders accept lets through; Bullet's own filtering would
// judge a whole body, not each of its colliders.
template <class Accept>
struct ClosestHit : btCollisionWorld::RayResultCallback {
    explicit ClosestHit(Accept a) : accept(a) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOf(*r.m_collisionObject, child);
        if (!c || !accept(*c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        collider = c;
        return r.m_hitFraction;
    }
    Accept accept;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    explicit OverlapCollector(const btCollisionObject& p) : probe(p) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        if (cp.getDistance() > 0.0f) return 0;
        bool probeFirst = w0->getCollisionObject() == &probe;
        const btCollisionObject& other = *(probeFirst ? w1 : w0)->getCollisionObject();
        if (Collider* c = ColliderOf(other, probeFirst ? index1 : index0)) found.push_back(c);
        return 0;
    }
    const btCollisionObject& probe;
    std::vector<Collider*> found;
};

}  // namespace

bool PhysicsServer::Accepts(const Collider& c, uint32_t mask, QueryTriggers triggers) const {
    if (!c.registered_ || c.isMarkedForDestroy()) return false;
    if (triggers == QueryTriggers::Ignore && c.isTrigger_) return false;
    return (mask >> c.gameObject().layer()) & 1u;
}

bool PhysicsServer::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit* hit,
                            float maxDistance, uint32_t mask, QueryTriggers triggers) const {
    float length = glm::length(direction);
    if (!(length > 1e-6f) || !(maxDistance >= 0.0f)) {
        Log::Error("Raycast: the direction must not be zero nor the distance negative");
        return false;
    }
    float reach = std::min(maxDistance, kLongestRay);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction / length * reach);
    auto accept = [&](const Collider& c) { return Accepts(c, mask, triggers); };
    ClosestHit<decltype(accept)> result(accept);
    world_->rayTest(from, to, result);
    if (!result.collider) return false;
    if (hit) {
        float fraction = result.m_closestHitFraction;
        hit->point = ToGlm(from.lerp(to, fraction));
        hit->normal = ToGlm(result.normal.normalized());
        hit->distance = fraction * reach;
        hit->collider = result.collider;
        hit->rigidbody = result.collider->body_;
    }
    return true;
}

std::vector<Collider*> PhysicsServer::OverlapSphere(glm::vec3 centre, float radius, uint32_t mask,
                                                    size_t maxResults,
                                                    QueryTriggers triggers) const {
    if (!(radius > 0.0f)) {
        Log::Error(fmt::format("OverlapSphere: radius {} refused, it must be positive", radius));
        return {};
    }
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    return Overlap(probe, mask, maxResults, triggers);
}

std::vector<Collider*> PhysicsServer::OverlapBox(glm::vec3 centre, glm::vec3 halfExtents,
                                                 glm::quat orientation, uint32_t mask,
                                                 size_t maxResults, QueryTriggers triggers) const {
    if (!(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f)) {
        Log::Error("OverlapBox: half extents must be positive");
        return {};
    }
    btBoxShape shape(ToBt(halfExtents));
    shape.setMargin(
        std::min(0.04f, 0.2f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(bullet::MakeTransform(centre, orientation));
    return Overlap(probe, mask, maxResults, triggers);
}

std::vector<Collider*> PhysicsServer::Overlap(btCollisionObject& probe, uint32_t mask,
                                              size_t maxResults, QueryTriggers triggers) const {
    OverlapCollector collector(probe);
    world_->contactTest(&probe, collector);
    std::vector<Collider*> found = std::move(collector.found);
    std::erase_if(found, [&](const Collider* c) { return !Accepts(*c, mask, triggers); });
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->order_ < b->order_; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    if (found.size() > maxResults) found.resize(maxResults);
    return found;
}

}  // namespace engine
