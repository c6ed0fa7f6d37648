// Conversions between the engine's glm types and Bullet's, for the physics sources only.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::bullet {

inline btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}  // glm to Bullet
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}  // Bullet to glm
inline btQuaternion ToBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}  // same rotation
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform MakeTransform(glm::vec3 position, glm::quat rotation) {  // rigid placement
    return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace engine::bullet
