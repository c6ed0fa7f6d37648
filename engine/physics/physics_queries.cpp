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
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        Offer(*r.m_collisionObject, child, r.m_hitFraction, n);
        return m_closestHitFraction;
    }
    // A hit at fraction of the ray on object (child: of its compound shape, or -1).
    void Offer(const btCollisionObject& object, int child, btScalar fraction,
               const btVector3& worldNormal) {
        Collider* c = ColliderOf(object, child);
        if (!c || !accept(*c)) return;
        m_closestHitFraction = fraction;
        m_collisionObject = &object;
        normal = worldNormal;
        collider = c;
    }
    Accept accept;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

// A ray starting this close to a box does not meet it, as with Bullet's own ray test: a probe
// cast down from an object standing on the road, or out of its own box, looks past it.
constexpr btScalar kRayStartClearance = 0.01f;

// Where a ray from + t * along (t in [0, 1]) enters a box placed at placement: t and the face's
// normal in the world, or false when it misses, starts inside or within the clearance.
bool RayEntersBox(const btVector3& from, const btVector3& along, const btBoxShape& box,
                  const btTransform& placement, btScalar* t, btVector3* normal) {
    btVector3 origin = placement.invXform(from);
    btVector3 half = box.getHalfExtentsWithMargin();
    btVector3 outside = (origin.absolute() - half);
    outside.setMax(btVector3(0, 0, 0));
    if (outside.length2() <= kRayStartClearance * kRayStartClearance) return false;
    btVector3 direction = along * placement.getBasis();  // the basis' transpose times along
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar leave = BT_LARGE_FLOAT;
    int face = -1;
    btScalar side = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < btScalar(1e-12)) {
            if (origin[axis] < -half[axis] || origin[axis] > half[axis]) return false;
            continue;
        }
        btScalar inverse = btScalar(1) / direction[axis];
        btScalar near = (-half[axis] - origin[axis]) * inverse;
        btScalar far = (half[axis] - origin[axis]) * inverse;
        btScalar facing = -1;  // entering through the face on the negative side
        if (near > far) {
            std::swap(near, far);
            facing = 1;
        }
        if (near > enter) {
            enter = near;
            face = axis;
            side = facing;
        }
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    if (face < 0 || enter < 0 || enter > 1) return false;
    *t = enter;
    *normal = placement.getBasis().getColumn(face) * side;
    return true;
}

// A compound whose children are all boxes, unscaled: what a body of box colliders is.
bool AllBoxes(const btCompoundShape& compound) {
    if (compound.getLocalScaling() != btVector3(1, 1, 1)) return false;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    }
    return true;
}

// The broadphase's walk along the ray. Boxes, which the road, the pieces and most bodies are
// made of, are met by the exact test above; Bullet casts a point at other shapes by an
// iterative sweep that stops within about a centimetre and costs far more.
template <class Result>
struct RayWalk : btBroadphaseRayCallback {
    RayWalk(const btVector3& rayFrom, const btVector3& rayTo, Result& r)
        : from(rayFrom), to(rayTo), along(rayTo - rayFrom), result(r) {
        fromPlacement.setIdentity();
        fromPlacement.setOrigin(from);
        toPlacement.setIdentity();
        toPlacement.setOrigin(to);
        btVector3 direction = along.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = direction.dot(along);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& placement = object->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            Box(*object, -1, static_cast<const btBoxShape&>(*shape), placement);
        } else if (shape->isCompound() && AllBoxes(*static_cast<const btCompoundShape*>(shape))) {
            const auto& compound = *static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                Box(*object, i, *static_cast<const btBoxShape*>(compound.getChildShape(i)),
                    placement * compound.getChildTransform(i));
            }
        } else {
            btCollisionWorld::rayTestSingle(fromPlacement, toPlacement, object, shape, placement,
                                            result);
        }
        return true;
    }

    void Box(const btCollisionObject& object, int child, const btBoxShape& box,
             const btTransform& placement) {
        btScalar t = 0;
        btVector3 normal;
        if (RayEntersBox(from, along, box, placement, &t, &normal) &&
            t < result.m_closestHitFraction)
            result.Offer(object, child, t, normal);
    }

    btVector3 from, to, along;
    btTransform fromPlacement, toPlacement;
    Result& result;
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
    RayWalk<decltype(result)> walk(from, to, result);
    world_->getBroadphase()->rayTest(from, to, walk);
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
