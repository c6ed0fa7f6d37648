// How bodies and colliders join and leave the Bullet world, and how a collider finds the
// body it moves with.
#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_server.h"
#include "engine/physics/shape_lookup.h"

namespace engine {

using bullet::kBodyTag;
using bullet::kColliderTag;
using bullet::MakeTransform;
using bullet::ToBt;

namespace {

btTransform WorldPlacement(const Collider& c) {
    const Transform& t = c.transform();
    return MakeTransform(t.TransformPoint(c.center()), t.rotation());
}

btTransform RelativePlacement(const Collider& c, const Transform& body) {
    glm::quat inverse = glm::inverse(body.rotation());
    glm::vec3 offset = inverse * (c.transform().TransformPoint(c.center()) - body.position());
    return MakeTransform(offset, inverse * c.transform().rotation());
}

// A body with one collider, centred on its origin, uses that collider's shape itself: Bullet
// meets two plain shapes much faster than two compounds.
btCollisionShape* ShapeFor(btCompoundShape& compound) {
    if (compound.getNumChildShapes() != 1) return &compound;
    const btTransform& placement = compound.getChildTransform(0);
    bool centred = placement.getOrigin().length2() < 1e-12f &&
                   std::abs(placement.getRotation().w()) > 1.0f - 1e-6f;
    return centred ? compound.getChildShape(0) : &compound;
}

btVector3 InertiaOf(const btRigidBody& body, btCompoundShape& compound, float mass) {
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = body.getCollisionShape();
    if (compound.getNumChildShapes() == 0) {
        inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a ball of half a unit
    } else if (shape->isConvex()) {
        shape->calculateLocalInertia(mass, inertia);
    } else {
        compound.calculateLocalInertia(mass, inertia);  // from the bounds
    }
    return inertia;
}

// Bullet sweeps a sphere inside the body along any step that moves it further than half its
// size; the sphere stays inside so resting contacts are left to the ordinary solver.
void FitSweep(btRigidBody& r, const btCompoundShape& compound, bool continuous) {
    btVector3 centre;
    btScalar radius = 0;
    if (continuous && compound.getNumChildShapes() > 0) {
        r.getCollisionShape()->getBoundingSphere(centre, radius);
    }
    r.setCcdMotionThreshold(radius * 0.5f);
    r.setCcdSweptSphereRadius(radius * 0.4f);
}

btVector3 Factors(uint32_t constraints, uint32_t firstBit) {
    auto free = [&](int axis) { return (constraints & (firstBit << axis)) ? 0.0f : 1.0f; };
    return btVector3(free(0), free(1), free(2));
}

}  // namespace

// ---- Bodies -------------------------------------------------------------------------------

void PhysicsServer::Register(Rigidbody& body) {
    if (body.registered_) return;
    body.compound_ = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.compound_.get());
    body.body_ = std::make_unique<btRigidBody>(info);
    body.body_->setUserPointer(&body);
    body.body_->setUserIndex(kBodyTag);
    const Transform& t = body.transform();
    btTransform placement = MakeTransform(t.position(), t.rotation());
    body.body_->setWorldTransform(placement);
    body.body_->setInterpolationWorldTransform(placement);
    body.registered_ = true;
    body.stillSteps_ = 0;
    body.seenVersion_ = t.worldVersion();
    body.seenLayer_ = body.gameObject().layer();
    bodies_.push_back(&body);
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>(true)) {
        if (c->registered_ && NearestBody(*c) == &body) {
            Extract(*c);
            Insert(*c);
        }
    }
    ApplySettings(body);
    body.body_->setLinearVelocity(ToBt(body.velocity_) * body.body_->getLinearFactor());
    body.body_->setAngularVelocity(ToBt(body.angularVelocity_) * body.body_->getAngularFactor());
    AddToWorld(body);
}

void PhysicsServer::Unregister(Rigidbody& body) {
    if (!body.registered_) return;
    std::vector<Collider*> moving = body.colliders_;
    for (Collider* c : moving) Extract(*c);
    world_->removeRigidBody(body.body_.get());
    body.body_.reset();
    body.compound_.reset();
    body.registered_ = false;
    body.velocity_ = glm::vec3(0.0f);
    body.angularVelocity_ = glm::vec3(0.0f);
    std::erase(bodies_, &body);
    for (Collider* c : moving) Insert(*c);
}

// Every setting applies in place and at once, so a push right after turning dynamic counts.
// A change of kind also changes which pairs the filter lets by; they are judged again at the
// start of the next step, so a body turned dynamic and back within one step costs nothing.
void PhysicsServer::Refresh(Rigidbody& body) {
    ApplySettings(body);
}

void PhysicsServer::ApplySettings(Rigidbody& body) {
    btRigidBody& r = *body.body_;
    if (body.isKinematic_) {
        r.setMassProps(0.0f, btVector3(0, 0, 0));
        r.setCollisionFlags((r.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
        // Its settings change nothing of a kinematic body at rest: it sleeps on.
        bool resting = body.filedKinematic_ && body.stillSteps_ >= kKinematicStillSteps;
        r.forceActivationState(resting ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    } else {
        r.setCollisionFlags(r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                      btCollisionObject::CF_STATIC_OBJECT));
        r.setMassProps(body.mass_, InertiaOf(r, *body.compound_, body.mass_));
        r.forceActivationState(ACTIVE_TAG);
        r.setDeactivationTime(0.0f);
    }
    r.updateInertiaTensor();
    btVector3 linear = Factors(body.constraints_, Constraints::kFreezePositionX);
    btVector3 angular = Factors(body.constraints_, Constraints::kFreezeRotationX);
    r.setLinearFactor(linear);
    r.setAngularFactor(angular);
    r.setLinearVelocity(r.getLinearVelocity() * linear);
    r.setAngularVelocity(r.getAngularVelocity() * angular);
    r.setDamping(body.drag_, body.angularDrag_);
    FitSweep(r, *body.compound_, body.continuous_);
    if (body.useGravity_) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(ToBt(gravity_));
    } else {
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsServer::BodyShapeChanged(Rigidbody& body) {
    body.compound_->recalculateLocalAabb();
    btRigidBody& r = *body.body_;
    bool inWorld = r.getBroadphaseHandle() != nullptr;
    btCollisionShape* shape = ShapeFor(*body.compound_);
    if (shape != r.getCollisionShape()) {
        r.setCollisionShape(shape);
        if (inWorld) {  // its pairs hold algorithms made for the old shape
            world_->getPairCache()->cleanProxyFromPairs(r.getBroadphaseHandle(), dispatcher_.get());
        }
    }
    if (!inWorld) return;  // settings and bounds follow when it joins
    FitSweep(r, *body.compound_, body.continuous_);
    if (!body.isKinematic_) {
        r.setMassProps(body.mass_, InertiaOf(r, *body.compound_, body.mass_));
        r.updateInertiaTensor();
    }
    Refilter(r);  // a body with no solid collider left, or its first one, pairs anew
    r.activate(true);
}

// ---- Colliders ----------------------------------------------------------------------------

void PhysicsServer::Register(Collider& collider) {
    if (collider.registered_) return;
    collider.registered_ = true;
    colliders_.push_back(&collider);
    Insert(collider);
}

void PhysicsServer::Unregister(Collider& collider) {
    if (!collider.registered_) return;
    Extract(collider);
    std::erase(colliders_, &collider);
    contacts_.Forget(collider);
    collider.registered_ = false;
}

void PhysicsServer::Rebuild(Collider& collider) {
    Rigidbody* body = collider.body_;
    bool wasPart = body && !collider.object_;
    // The body settles once, with the new shape in place; until then it may hold the old one.
    std::unique_ptr<btCollisionShape> old = Extract(collider, false);
    Insert(collider);
    if (wasPart && (collider.object_ || collider.body_ != body)) BodyShapeChanged(*body);
}

void PhysicsServer::Reshape(Collider& c) {
    if (!c.shape_ || !c.Resize(*c.shape_, c.seenScale_)) {
        Rebuild(c);
        return;
    }
    if (c.object_) {
        Place(c);
        return;
    }
    btCompoundShape& compound = *c.body_->compound_;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (compound.getChildShape(i) != c.shape_.get()) continue;
        compound.updateChildTransform(i, RelativePlacement(c, c.body_->transform()));
        c.seenOnBody_ = OnBodyOf(c);
        BodyShapeChanged(*c.body_);
        return;
    }
}

Rigidbody* PhysicsServer::NearestBody(const Collider& collider) const {
    for (const GameObject* o = &collider.gameObject(); o; o = o->parent()) {
        for (Rigidbody* r : o->GetComponents<Rigidbody>()) {
            if (r->registered_) return r;
        }
    }
    return nullptr;
}

void PhysicsServer::Insert(Collider& c) {
    const Transform& t = c.transform();
    c.seenVersion_ = t.worldVersion();
    c.seenLayer_ = c.gameObject().layer();
    c.seenScale_ = t.lossyScale();
    c.shape_ = c.MakeShape(c.seenScale_);
    if (!c.shape_) return;  // nothing to collide with yet
    c.shape_->setUserPointer(&c);
    c.body_ = NearestBody(c);
    if (c.body_) c.body_->colliders_.push_back(&c);
    if (c.body_ && !c.isTrigger_) {
        c.body_->compound_->addChildShape(RelativePlacement(c, c.body_->transform()),
                                          c.shape_.get());
        c.seenOnBody_ = OnBodyOf(c);
        BodyShapeChanged(*c.body_);
        return;
    }
    // Static colliders and triggers stand alone; a trigger on a body follows it each step.
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setUserPointer(&c);
    c.object_->setUserIndex(kColliderTag);
    int flags = c.object_->getCollisionFlags();
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.body_) {
        flags =
            (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    c.object_->setCollisionFlags(flags);
    c.object_->forceActivationState(c.body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.object_->setWorldTransform(WorldPlacement(c));
    AddToWorld(c);
}

std::unique_ptr<btCollisionShape> PhysicsServer::Extract(Collider& c, bool settle) {
    if (c.object_) {
        if (!c.body_) {
            WakeBodiesNear(*c.object_);
            // A collider filed static and moved onto its body at once (a body built collider
            // first) leaves no static behind to settle.
            if (newStatics_ > 0) --newStatics_;
        }
        world_->removeCollisionObject(c.object_.get());
        c.object_.reset();
    } else if (c.body_) {
        c.body_->compound_->removeChildShape(c.shape_.get());
        if (settle) BodyShapeChanged(*c.body_);
    }
    if (c.body_) std::erase(c.body_->colliders_, &c);
    c.body_ = nullptr;
    return std::move(c.shape_);
}

void PhysicsServer::Place(Collider& c, bool refit) {
    if (!c.body_) WakeBodiesNear(*c.object_);  // what rested on it
    c.object_->setWorldTransform(WorldPlacement(c));
    if (refit) world_->updateSingleAabb(c.object_.get());
    if (!c.body_) WakeBodiesNear(*c.object_);  // what it now meets
}

void PhysicsServer::WakeBodiesNear(const btCollisionObject& object) {
    btVector3 min, max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    for (Rigidbody* b : bodies_) {
        if (b->body_->isActive()) continue;
        btVector3 bodyMin, bodyMax;
        b->body_->getAabb(bodyMin, bodyMax);
        if (TestAabbAgainstAabb2(min, max, bodyMin, bodyMax)) b->body_->activate(true);
    }
}

void PhysicsServer::MoveChild(Collider& c) {
    btCompoundShape& compound = *c.body_->compound_;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (compound.getChildShape(i) != c.shape_.get()) continue;
        c.seenOnBody_ = OnBodyOf(c);
        btTransform placement = RelativePlacement(c, c.body_->transform());
        const btTransform& old = compound.getChildTransform(i);
        bool same = (placement.getOrigin() - old.getOrigin()).length2() < 1e-12f &&
                    placement.getRotation().angleShortestPath(old.getRotation()) < 1e-6f;
        if (same) return;
        compound.updateChildTransform(i, placement);
        BodyShapeChanged(*c.body_);
        return;
    }
}

Collider::OnBody PhysicsServer::OnBodyOf(const Collider& c) {
    const GameObject* parent = c.gameObject().parent();
    if (!c.body_ || parent != &c.body_->gameObject()) return {};
    const Transform& t = c.transform();
    return {true, t.localPosition(), t.localRotation(), t.localScale(),
            parent->transform().lossyScale()};
}

}  // namespace engine
