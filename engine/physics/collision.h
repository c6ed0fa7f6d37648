// What the physics tells behaviours and queries: contact points, collisions, ray hits.
// Pointers in these records are valid for the duration of the call that hands them over.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// Every layer but 2, "Ignore Raycast": the default mask of every query.
constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

enum class QueryTriggers { Collide, Ignore };  // whether queries report trigger colliders

struct ContactPoint {
    glm::vec3 point{0.0f};    // world position, halfway between the two surfaces
    glm::vec3 normal{0.0f};   // world normal, pointing from the other collider into this one
    float separation = 0.0f;  // negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Handed to OnCollisionEnter: everything about the other side of the contact.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's own object
    Rigidbody* rigidbody = nullptr;    // the other collider's body; null when it is static
    glm::vec3 relativeVelocity{0.0f};  // other side minus this side, before the step
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    glm::vec3 point{0.0f};   // where the ray met the surface
    glm::vec3 normal{0.0f};  // the surface normal there
    float distance = 0.0f;   // from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body; null when it is static
};

}  // namespace engine
