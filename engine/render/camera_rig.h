// The virtual-camera rig: a VirtualCamera moves its own object (which carries the Camera) with
// a body that computes where it stands, and turns it towards its look-at target. Bodies can be
// exchanged while the game runs:
//
//   ThirdPersonFollow  behind and over the shoulder of the follow target, turned with it
//   TrackedDolly       on a DollyPath, at a path position set by hand or, with the automatic
//                      dolly, the point of the path nearest the follow target
//
// The rig moves in LateUpdate, after the targets have moved in their updates. Damping is the
// time in seconds to close almost all (99 %) of the gap to where the body wants to be; 0 snaps,
// and so does the rig's first step.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/reflection.h"

namespace engine {

class VirtualCamera;

// Waypoints in the path object's space, joined by straight lines. A path position p lies
// between waypoints floor(p) and floor(p) + 1 ("path units"); looped paths close the ring.
class DollyPath : public Component {
  public:
    static void Reflect(ClassBuilder<DollyPath>& c);

    std::vector<glm::vec3> waypoints;
    bool looped = false;

    float maxPosition() const;                         // the last path position
    float Clamp(float position) const;                 // into 0..max, wrapped when looped
    glm::vec3 EvaluatePosition(float position) const;  // world point; origin with no waypoints
    glm::vec3 EvaluateTangent(float position) const;   // world direction of travel, unit length
    float FindClosestPoint(glm::vec3 world) const;     // the path position nearest world
};

class CameraBody {
  public:
    virtual ~CameraBody() = default;
    // Where the camera wants to stand this frame; rig gives the targets and current place.
    virtual glm::vec3 DesiredPosition(const VirtualCamera& rig) = 0;
    virtual glm::vec3 damping() const = 0;  // seconds per world axis
};

class ThirdPersonFollow : public CameraBody {
  public:
    glm::vec3 shoulderOffset{0.5f, -0.4f, 0.0f};  // from the target, in its space
    float verticalArmLength = 0.4f;               // up from the shoulder
    float cameraSide = 1.0f;                      // 0 left shoulder, 1 right
    float cameraDistance = 2.0f;                  // behind, along the target's -z
    glm::vec3 dampingSeconds{0.1f, 0.5f, 0.3f};

    glm::vec3 DesiredPosition(const VirtualCamera& rig) override;
    glm::vec3 damping() const override { return dampingSeconds; }
};

struct AutoDolly {
    static void Reflect(RecordBuilder<AutoDolly>& r);
    bool enabled = false;
    float positionOffset = 0.0f;  // path units added to the nearest point
};

class TrackedDolly : public CameraBody {
  public:
    Handle<DollyPath> path;
    float pathPosition = 0.0f;
    glm::vec3 pathOffset{0.0f};  // in the path's frame: x right of travel, y up, z along it
    float xDamping = 0.0f;
    float yDamping = 0.0f;  // vertical
    float zDamping = 1.0f;
    AutoDolly autoDolly;

    glm::vec3 DesiredPosition(const VirtualCamera& rig) override;
    glm::vec3 damping() const override { return {xDamping, yDamping, zDamping}; }
};

enum class CameraBodyKind { None, ThirdPersonFollow, TrackedDolly };

class VirtualCamera : public Behaviour {
  public:
    static void Reflect(ClassBuilder<VirtualCamera>& c);

    Handle<GameObject> follow;
    Handle<GameObject> lookAt;
    // The body made at creation, with its settings from the file.
    CameraBodyKind body = CameraBodyKind::None;
    Handle<DollyPath> dollyPath;
    glm::vec3 pathOffset{0.0f};
    float dollyYDamping = 0.0f;
    AutoDolly autoDolly;

    void SetFollow(GameObject* target) { follow = Handle<GameObject>(target); }  // null: none
    void SetLookAt(GameObject* target) { lookAt = Handle<GameObject>(target); }  // null: none
    template <class T>
    T* GetBody() const {
        return dynamic_cast<T*>(body_.get());
    }  // null when another kind
    template <class T>
    T* SetBody() {  // replaces the body by a new one of kind T, with its defaults
        auto made = std::make_unique<T>();
        T* raw = made.get();
        body_ = std::move(made);
        return raw;
    }
    void RemoveBody() { body_.reset(); }  // the camera then stays where it is
    void Step(float dt);                  // moves and aims once; LateUpdate calls it

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    std::unique_ptr<CameraBody> body_;
    bool placed_ = false;  // the first step stands where the body wants, undamped
};

}  // namespace engine
