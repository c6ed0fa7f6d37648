#include "engine/core/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"

namespace engine {
namespace {

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    if (wrapped >= 359.9995f) wrapped = 0.0f;  // keep -0.0001 from reading as 360
    return wrapped;
}

}  // namespace

glm::quat EulerToQuat(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(glm::quat rotation) {
    // For R = Ry * Rx * Rz: R[1][2] = -sin(x), R[0][2] = sin(y)cos(x), R[2][2] = cos(y)cos(x),
    // R[1][0] = sin(z)cos(x), R[1][1] = cos(z)cos(x) (row, column). glm is column-major.
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&m](int row, int col) { return m[col][row]; };
    float sx = glm::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {  // gimbal lock: fold all of the turn into y
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    return {Wrap360(d.x), Wrap360(d.y), Wrap360(d.z)};
}

void Transform::SetLocalPosition(glm::vec3 position) {
    localPosition_ = position;
    MarkWorldChanged();
}

void Transform::SetLocalRotation(glm::quat rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkWorldChanged();
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

void Transform::SetLocalScale(glm::vec3 scale) {
    localScale_ = scale;
    MarkWorldChanged();
}

const glm::mat4& Transform::localToWorld() const {
    if (worldDirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
        GameObject* parent = owner_.parent();
        localToWorld_ = parent ? parent->transform().localToWorld() * local : local;
        worldDirty_ = false;
        unread_ = false;  // the parent's localToWorld has read the ancestors
    }
    return localToWorld_;
}

glm::mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorld()[3]);
}

glm::quat Transform::rotation() const {
    GameObject* parent = owner_.parent();
    return parent ? parent->transform().rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    GameObject* parent = owner_.parent();
    return parent ? parent->transform().lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(glm::vec3 position) {
    GameObject* parent = owner_.parent();
    SetLocalPosition(parent ? parent->transform().InverseTransformPoint(position) : position);
}

void Transform::SetRotation(glm::quat rotation) {
    GameObject* parent = owner_.parent();
    SetLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * rotation : rotation);
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(EulerToQuat(degrees));
}

// Both at once, so the subtree below (a vehicle's body, a runner's bones) is marked changed
// once rather than twice; the local values are those the two setters would give.
void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    GameObject* parent = owner_.parent();
    if (parent) {
        const Transform& above = parent->transform();
        position = above.InverseTransformPoint(position);
        rotation = glm::inverse(above.rotation()) * rotation;
    }
    localPosition_ = position;
    localRotation_ = glm::normalize(rotation);
    MarkWorldChanged();
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(glm::vec3 local) const {
    return rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::Translate(glm::vec3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
    glm::quat turn = EulerToQuat(eulerDegrees);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Columns are the object's right, up and forward axes in world space.
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    glm::vec3 trueUp = glm::cross(dir, right);
    SetRotation(glm::quat_cast(glm::mat3(right, trueUp, dir)));
}

// An unread object's subtree is all unread (marking it marked them; reading one below reads
// nothing above it, and a child joining reads the parent), so its version has already grown
// since anyone looked and its placement is already to be rebuilt: nothing to mark.
void Transform::MarkWorldChanged() {
    if (unread_) return;
    worldDirty_ = true;
    unread_ = true;
    ++worldVersion_;
    for (const auto& child : owner_.children_) child->transform().MarkWorldChanged();
}

void Transform::NoteRead() const {
    const Transform* t = this;
    while (t && t->unread_) {
        t->unread_ = false;
        const GameObject* parent = t->owner_.parent();
        t = parent ? &parent->transform() : nullptr;
    }
}

// Marking the parent again must reach the new child, which may have been read.
void Transform::ChildJoined() {
    NoteRead();
}

}  // namespace engine
