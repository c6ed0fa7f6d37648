// Triggers only need to know whether they touch, not where: a pair with a trigger whose shapes
// are all boxes is met by an exact overlap test instead of Bullet's contact points, which cost
// several times as much and are thrown away. For the physics sources only.
#pragma once

#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine {

class Collider;

namespace bullet {

struct TriggerTouch {
    Collider* a;
    Collider* b;
};

// Whether two boxes overlap (touching counts), each given by its placement and half extents.
bool BoxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b,
                  const btVector3& halfB);

// Adds the pairs of colliders of a and b whose boxes overlap (a body's compound is looked at
// child by child) to out; false, adding nothing, when a shape of either is no box.
bool TouchingBoxes(const btCollisionObject& a, const btCollisionObject& b,
                   std::vector<TriggerTouch>& out);

}  // namespace bullet
}  // namespace engine
