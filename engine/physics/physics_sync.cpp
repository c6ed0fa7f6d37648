// Transforms and Bullet's placements around each step: game code's moves go in before it,
// the bodies' motion comes out after it.
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_server.h"

namespace engine {

using bullet::MakeTransform;
using bullet::ToGlm;

namespace {

// A placement with a NaN or an infinity would break Bullet's bounds: such a move is left out.
// Hands the world position and rotation out when it is finite.
bool Placeable(const Transform& t, glm::vec3* position = nullptr, glm::quat* rotation = nullptr) {
    glm::vec3 p = t.position();
    glm::vec3 s = t.lossyScale();
    glm::quat q = t.rotation();
    if (std::isfinite(p.x + p.y + p.z + s.x + s.y + s.z + q.x + q.y + q.z + q.w)) {
        if (position) *position = p;
        if (rotation) *rotation = q;
        return true;
    }
    Log::Error(fmt::format("Physics: '{}' moved somewhere not finite; the move is ignored",
                           t.gameObject().name()));
    return false;
}

}  // namespace

void PhysicsServer::PushTransforms() {
    for (Rigidbody* b : bodies_) {
        btRigidBody& r = *b->body_;
        b->stepVelocity_ = ToGlm(r.getLinearVelocity());
        if (b->gameObject().layer() != b->seenLayer_) {
            b->seenLayer_ = b->gameObject().layer();
            world_->removeRigidBody(&r);
            AddToWorld(*b);
        }
        if (b->filedKinematic_ != b->isKinematic_) {
            b->filedKinematic_ = b->isKinematic_;
            b->stillSteps_ = 0;
            Refilter(r);
        }
        const Transform& t = b->transform();
        bool moved = t.worldVersion() != b->seenVersion_;
        b->seenVersion_ = t.worldVersion();
        glm::vec3 position;
        glm::quat rotation;
        if (moved && !Placeable(t, &position, &rotation)) moved = false;
        if (b->isKinematic_) PushKinematic(*b, moved);
        if (!moved) continue;
        btTransform placement = MakeTransform(position, rotation);
        r.setWorldTransform(placement);
        // A kinematic body keeps its old interpolation placement: Bullet turns the
        // difference into the velocity that pushes others. A dynamic one keeps its velocity.
        // Either is awake now, and Bullet's step refits the bounds of what is awake first
        // thing: refitting them here as well would do the work twice.
        if (!b->isKinematic_) {
            r.setInterpolationWorldTransform(placement);
            r.activate(true);
        }
    }
    for (Collider* c : colliders_) PushCollider(*c);
}

// A kinematic body that game code leaves where it is sleeps, as a static collider does: Bullet
// then neither refits its bounds nor keeps the bodies resting on it awake. It sleeps only after
// a whole step in place, when Bullet has worked out its velocity as still; a move wakes it.
void PhysicsServer::PushKinematic(Rigidbody& body, bool moved) {
    btRigidBody& r = *body.body_;
    if (moved) {
        body.stillSteps_ = 0;
        if (r.getActivationState() != DISABLE_DEACTIVATION) {
            r.forceActivationState(DISABLE_DEACTIVATION);
            WakeBodiesNear(r);  // what rested on it
        }
        return;
    }
    if (body.stillSteps_ < kKinematicStillSteps && ++body.stillSteps_ == kKinematicStillSteps) {
        r.forceActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsServer::PushCollider(Collider& c) {
    if (c.gameObject().layer() != c.seenLayer_) {
        c.seenLayer_ = c.gameObject().layer();
        if (c.object_) {
            world_->removeCollisionObject(c.object_.get());
            AddToWorld(c);
        }
    }
    const Transform& t = c.transform();
    if (t.worldVersion() == c.seenVersion_) return;
    c.seenVersion_ = t.worldVersion();
    bool rescaled = t.lossyScale() != c.seenScale_;
    bool onBodyObject = !c.object_ && c.body_ && &c.gameObject() == &c.body_->gameObject();
    if (onBodyObject && !rescaled) return;  // its body carries it
    // So it does when the collider's object, a child of the body's, stayed where it was on
    // it: only the body moved (the vehicle's hull, each time game code drives the vehicle).
    bool carried = !c.object_ && c.body_ && c.seenOnBody_.known && c.seenOnBody_ == OnBodyOf(c);
    if (carried && !rescaled) return;
    if (!Placeable(t)) return;
    if (rescaled) {
        Rebuild(c);
    } else if (c.object_) {
        // A trigger moving with a body never sleeps, so the step refits its bounds itself.
        Place(c, /*refit=*/!c.body_);
    } else if (c.body_) {
        MoveChild(c);
    }
}

void PhysicsServer::PullTransforms() {
    for (Rigidbody* b : bodies_) {
        if (b->isKinematic_ || !b->body_->isActive()) continue;
        const btTransform& placement = b->body_->getWorldTransform();
        Transform& t = b->transform();
        t.SetPositionAndRotation(ToGlm(placement.getOrigin()), ToGlm(placement.getRotation()));
        b->seenVersion_ = t.worldVersion();
        for (Collider* c : b->colliders_) {
            if (c->object_) Place(*c);
            c->seenVersion_ = c->transform().worldVersion();
        }
    }
}

}  // namespace engine
