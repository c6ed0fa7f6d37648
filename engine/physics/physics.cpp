/*
 * Forwards each physics call to the engine's PhysicsServer with its arguments unchanged. The
 * server is looked up every time and no pointer to it is kept. Without one, a call logs an error
 * and gives a neutral result: zero gravity, false or an empty list.
 */
#include "engine/physics/physics.h"

#include "engine/core/log.h"
#include "engine/physics/physics_server.h"

namespace engine::Physics {
namespace {

// The name passed in is the bare function name, which the message puts after "Physics::". Callers
// must still test the result for null.
PhysicsServer* Server(const char* call) {
    PhysicsServer* physics = FindPhysics();
    if (!physics) Log::Error(fmt::format("Physics::{}: the engine has no PhysicsServer", call));
    return physics;
}

}  // namespace

glm::vec3 gravity() {
    PhysicsServer* physics = Server("gravity");
    return physics ? physics->gravity() : glm::vec3(0.0f);
}

void SetGravity(glm::vec3 gravity) {
    if (PhysicsServer* physics = Server("SetGravity")) physics->SetGravity(gravity);
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsServer* physics = Server("IgnoreLayerCollision")) {
        physics->IgnoreLayerCollision(a, b, ignore);
    }
}

// False can also mean that there is no server; only the logged error tells the two apart.
bool GetIgnoreLayerCollision(int a, int b) {
    PhysicsServer* physics = Server("GetIgnoreLayerCollision");
    return physics && physics->GetIgnoreLayerCollision(a, b);
}

// Without a server nothing is written to hit, so the caller should read it only after a true
// result.
bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit* hit, float maxDistance,
             uint32_t mask, QueryTriggers triggers) {
    PhysicsServer* physics = Server("Raycast");
    return physics && physics->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> OverlapSphere(glm::vec3 centre, float radius, uint32_t mask,
                                     size_t maxResults, QueryTriggers triggers) {
    PhysicsServer* physics = Server("OverlapSphere");
    if (!physics) return {};
    return physics->OverlapSphere(centre, radius, mask, maxResults, triggers);
}

std::vector<Collider*> OverlapBox(glm::vec3 centre, glm::vec3 halfExtents, glm::quat orientation,
                                  uint32_t mask, size_t maxResults, QueryTriggers triggers) {
    PhysicsServer* physics = Server("OverlapBox");
    if (!physics) return {};
    return physics->OverlapBox(centre, halfExtents, orientation, mask, maxResults, triggers);
}

}  // namespace engine::Physics
