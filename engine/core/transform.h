// The placement of a scene object: local position, rotation and scale relative to its parent,
// and the world placement derived from them.
//
// Conventions: y up, +z forward, +x right (a left-handed frame). Euler angles are degrees,
// applied z, then x, then y; a rotation of (0, -90, 0) turns the forward axis to -x. Euler
// angles read back in [0, 360).
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

enum class Space { World, Self };

glm::quat EulerToQuat(glm::vec3 degrees);   // z, then x, then y
glm::vec3 QuatToEuler(glm::quat rotation);  // inverse of EulerToQuat, each angle in [0, 360)

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // ---- Local placement --------------------------------------------------------
    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalEulerAngles(glm::vec3 degrees);
    void SetLocalScale(glm::vec3 scale);

    // ---- World placement --------------------------------------------------------
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    glm::vec3 lossyScale() const;  // world scale, ignoring shear
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
    const glm::mat4& localToWorld() const;  // cached; rebuilt after a change
    glm::mat4 worldToLocal() const;

    glm::vec3 forward() const;  // world +z of this object
    glm::vec3 right() const;    // world +x of this object
    glm::vec3 up() const;       // world +y of this object

    glm::vec3 TransformPoint(glm::vec3 local) const;         // local point to world
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;  // world point to local
    glm::vec3 TransformDirection(glm::vec3 local) const;     // rotation only
    glm::vec3 InverseTransformDirection(glm::vec3 world) const;

    void Translate(glm::vec3 delta, Space space = Space::Self);      // move by delta
    void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);  // turn by euler angles
    void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});    // +z towards target

    // Grows whenever the world placement of this object changes, by its own hand or an
    // ancestor's: servers compare it to notice teleports.
    uint64_t worldVersion() const {
        if (unread_) NoteRead();
        return worldVersion_;
    }

  private:
    friend class GameObject;
    friend class SceneBuilderImpl;
    void MarkWorldChanged();  // this object and its subtree
    void NoteRead() const;    // this object and the unread ancestors are read from now on
    void ChildJoined();       // a child came under this object

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 localToWorld_{1.0f};
    mutable bool worldDirty_ = true;
    // Marked changed, with its whole subtree, and neither its version nor its placement read
    // since: marking it again would tell nobody anything new. A vehicle's body and the runner
    // on it are placed several times a step and read once.
    mutable bool unread_ = false;
    uint64_t worldVersion_ = 1;
};

}  // namespace engine
