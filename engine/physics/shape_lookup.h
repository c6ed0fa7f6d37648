// From Bullet's objects back to our colliders, for the physics sources only. Every collider's
// shape carries its Collider; a body's compound shape carries nothing, its children do.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/physics/collider.h"

namespace engine::bullet {

// What a Bullet object's user pointer holds.
constexpr int kBodyTag = 1;      // a Rigidbody
constexpr int kColliderTag = 2;  // a Collider standing alone

// The collider of a hit on object; childIndex picks the child of a compound shape.
inline Collider* ColliderOf(const btCollisionObject& object, int childIndex) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape) return nullptr;
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(childIndex);
    }
    return static_cast<Collider*>(shape->getUserPointer());
}

}  // namespace engine::bullet
