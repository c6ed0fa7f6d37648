// What game code calls on the current engine's physics (see physics_server.h). Without a
// PhysicsServer on the engine each call logs an error and finds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace engine::Physics {

glm::vec3 gravity();                                          // (0, -9.81, 0) at first
void SetGravity(glm::vec3 gravity);                           // for every body using gravity
void IgnoreLayerCollision(int a, int b, bool ignore = true);  // layers 0 to 31
bool GetIgnoreLayerCollision(int a, int b);                   // false for bad layers

// The closest hit along the ray within maxDistance; false when nothing is hit.
bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit* hit = nullptr,
             float maxDistance = std::numeric_limits<float>::infinity(),
             uint32_t mask = kDefaultRaycastLayers,
             QueryTriggers triggers = QueryTriggers::Collide);
// Colliders overlapping the sphere, in creation order, at most maxResults.
std::vector<Collider*> OverlapSphere(glm::vec3 centre, float radius,
                                     uint32_t mask = kDefaultRaycastLayers,
                                     size_t maxResults = SIZE_MAX,
                                     QueryTriggers triggers = QueryTriggers::Collide);
// Colliders overlapping the oriented box, in creation order, at most maxResults.
std::vector<Collider*> OverlapBox(glm::vec3 centre, glm::vec3 halfExtents,
                                  glm::quat orientation = {1, 0, 0, 0},
                                  uint32_t mask = kDefaultRaycastLayers,
                                  size_t maxResults = SIZE_MAX,
                                  QueryTriggers triggers = QueryTriggers::Collide);

}  // namespace engine::Physics
