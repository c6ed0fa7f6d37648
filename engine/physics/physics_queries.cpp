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

    // How far along the ray a hit could still be taken: short of the closest one so far, with
    // room to spare for rounding (the walk below looks no further).
    btScalar Reach() const {
        if (result.m_closestHitFraction >= btScalar(1)) return m_lambda_max;
        return m_lambda_max * result.m_closestHitFraction * btScalar(1.00001) + btScalar(1e-4);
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

// Whether the ray enters the node's bounds before reach: Bullet's slab test (btRayAabb2), the
// same arithmetic in the same order, reading the bounds in place.
inline bool RayEntersBefore(const btDbvtNode& node, const btVector3& from, const btVector3& inverse,
                            const unsigned int sign[3], btScalar reach) {
    const btVector3& lo = node.volume.Mins();
    const btVector3& hi = node.volume.Maxs();
    btScalar enter = ((sign[0] ? hi : lo).x() - from.x()) * inverse.x();
    btScalar leave = ((sign[0] ? lo : hi).x() - from.x()) * inverse.x();
    btScalar enterY = ((sign[1] ? hi : lo).y() - from.y()) * inverse.y();
    btScalar leaveY = ((sign[1] ? lo : hi).y() - from.y()) * inverse.y();
    if (enter > leaveY || enterY > leave) return false;
    if (enterY > enter) enter = enterY;
    if (leaveY < leave) leave = leaveY;
    btScalar enterZ = ((sign[2] ? hi : lo).z() - from.z()) * inverse.z();
    btScalar leaveZ = ((sign[2] ? lo : hi).z() - from.z()) * inverse.z();
    if (enter > leaveZ || enterZ > leave) return false;
    if (enterZ > enter) enter = enterZ;
    if (leaveZ < leave) leave = leaveZ;
    return enter < reach && leave > 0;
}

// Bullet's walk of one broadphase tree along the ray, node for node in the same order, but a
// node the ray enters only past the closest hit so far is left out: nothing in it could be
// taken (a hit must come before the closest), so the hits taken are the same.
template <class Walk>
void WalkTree(const btDbvt& tree, Walk& walk, std::vector<const btDbvtNode*>& stack) {
    if (!tree.m_root) return;
    // The ray and the stack in locals, so the walk keeps them in registers.
    const btVector3 from = walk.from;
    const btVector3 inverse = walk.m_rayDirectionInverse;
    const unsigned int sign[3] = {walk.m_signs[0], walk.m_signs[1], walk.m_signs[2]};
    if (stack.size() < 64) stack.resize(64);
    const btDbvtNode** pending = stack.data();
    size_t depth = 0;
    pending[depth++] = tree.m_root;
    btScalar reach = walk.Reach();
    while (depth > 0) {
        const btDbvtNode* node = pending[--depth];
        if (!RayEntersBefore(*node, from, inverse, sign, reach)) continue;
        if (node->isinternal()) {
            if (depth + 2 > stack.size()) {
                stack.resize(stack.size() * 2);
                pending = stack.data();
            }
            pending[depth++] = node->childs[0];
            pending[depth++] = node->childs[1];
        } else {
            walk.process(static_cast<const btBroadphaseProxy*>(node->data));
            reach = walk.Reach();
        }
    }
}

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
    // Bullet's broadphase keeps what moves in one tree and what stays put in the other.
    for (const btDbvt& tree : static_cast<const btDbvtBroadphase&>(*broadphase_).m_sets) {
        WalkTree(tree, walk, rayStack_);
    }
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
