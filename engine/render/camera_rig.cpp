/*
 * Moves and aims a camera object once per late update. VirtualCamera asks its body for a wanted
 * position, closes a damped share of the gap on each world axis, and only then turns, so that the
 * aim starts from the new position. A TrackedDolly gets its position from a DollyPath, which turns
 * path positions into points and directions and finds the position nearest a target. Awake builds
 * the body from the component's fields, so it must run before the first step for those settings to
 * count.
 */
#include "engine/render/camera_rig.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"

GRIMBLE_ENUM(engine::CameraBodyKind, {"None", engine::CameraBodyKind::None},
             {"ThirdPersonFollow", engine::CameraBodyKind::ThirdPersonFollow},
             {"TrackedDolly", engine::CameraBodyKind::TrackedDolly})

namespace engine {

namespace {

// The share of the gap closed in dt, for a damping that closes 99 % in `seconds`.
float DampShare(float seconds, float dt) {
    // A zero or negative time closes the whole gap and avoids the division below.
    if (seconds <= 0.0f) return 1.0f;
    // The gap left is 0.01 to the power dt / seconds, so steps multiply and the frame rate does
    // not change the result. With seconds 1, a step of 0.5 leaves 0.1 of the gap, and a second one
    // leaves 0.01.
    return 1.0f - std::exp(std::log(0.01f) * dt / seconds);
}

glm::vec3 ClosestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p, float* t) {
    glm::vec3 ab = b - a;
    // Two equal points make a segment of no length; t is then 0 and the result is a.
    float len2 = glm::dot(ab, ab);
    *t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * *t;
}

}  // namespace

// ---- DollyPath --------------------------------------------------------------------------

void DollyPath::Reflect(ClassBuilder<DollyPath>& c) {
    c.Field("waypoints", &DollyPath::waypoints).Field("looped", &DollyPath::looped);
}
GRIMBLE_COMPONENT(DollyPath)

float DollyPath::maxPosition() const {
    if (waypoints.size() < 2) return 0.0f;
    // A looped path has one more segment, from the last waypoint to the first: four waypoints give
    // 3 when open and 4 when looped.
    return static_cast<float>(looped ? waypoints.size() : waypoints.size() - 1);
}

float DollyPath::Clamp(float position) const {
    float max = maxPosition();
    if (max <= 0.0f || !std::isfinite(position)) return 0.0f;
    if (!looped) return std::clamp(position, 0.0f, max);
    // fmod keeps the sign, so a negative remainder is lifted by one lap: with max 4, -0.5 becomes
    // 3.5, while 4 itself becomes 0.
    float wrapped = std::fmod(position, max);
    return wrapped < 0.0f ? wrapped + max : wrapped;
}

glm::vec3 DollyPath::EvaluatePosition(float position) const {
    if (waypoints.empty()) return transform().position();
    if (waypoints.size() == 1) return transform().TransformPoint(waypoints[0]);
    float p = Clamp(position);
    // The end of an open path belongs to its last segment: with four waypoints, position 3 gives i
    // = 2 and a fraction of 1, not a segment past the end.
    auto i = std::min(static_cast<size_t>(p), static_cast<size_t>(maxPosition()) - 1);
    glm::vec3 a = waypoints[i];
    glm::vec3 b = waypoints[(i + 1) % waypoints.size()];
    return transform().TransformPoint(glm::mix(a, b, p - static_cast<float>(i)));
}

glm::vec3 DollyPath::EvaluateTangent(float position) const {
    if (waypoints.size() < 2) return transform().forward();
    float p = Clamp(position);
    auto i = std::min(static_cast<size_t>(p), static_cast<size_t>(maxPosition()) - 1);
    glm::vec3 d =
        transform().TransformDirection(waypoints[(i + 1) % waypoints.size()] - waypoints[i]);
    // Two waypoints in the same place have no direction, and normalising zero would give NaNs.
    return glm::length(d) > 0.0f ? glm::normalize(d) : transform().forward();
}

float DollyPath::FindClosestPoint(glm::vec3 world) const {
    if (waypoints.size() < 2) return 0.0f;
    glm::vec3 local = transform().InverseTransformPoint(world);
    float best = 0.0f;
    float bestDistance = std::numeric_limits<float>::max();
    auto segments = static_cast<size_t>(maxPosition());
    for (size_t i = 0; i < segments; ++i) {
        float t = 0.0f;
        glm::vec3 q =
            ClosestOnSegment(waypoints[i], waypoints[(i + 1) % waypoints.size()], local, &t);
        float d = glm::distance(q, local);
        // The strict comparison keeps the lowest path position when several points are equally
        // near.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<float>(i) + t;
        }
    }
    return best;
}

// ---- Bodies -----------------------------------------------------------------------------

glm::vec3 ThirdPersonFollow::DesiredPosition(const VirtualCamera& rig) {
    GameObject* target = rig.follow.Get();
    // Wanting the current place leaves no gap, so a rig without a target stays put.
    if (!target) return rig.transform().position();
    const Transform& t = target->transform();
    glm::vec3 shoulder = shoulderOffset;
    // Side 1 keeps the offset, 0 mirrors it and 0.5 centres the camera: x of 0.5 becomes 0.5, -0.5
    // or 0.
    shoulder.x *= glm::mix(-1.0f, 1.0f, std::clamp(cameraSide, 0.0f, 1.0f));
    glm::vec3 local = shoulder + glm::vec3(0.0f, verticalArmLength, -cameraDistance);
    return t.position() + t.rotation() * local;
}

void AutoDolly::Reflect(RecordBuilder<AutoDolly>& r) {
    r.Field("enabled", &AutoDolly::enabled).Field("positionOffset", &AutoDolly::positionOffset);
}

glm::vec3 TrackedDolly::DesiredPosition(const VirtualCamera& rig) {
    DollyPath* p = path.Get();
    if (!p) return rig.transform().position();
    // While there is a follow target, the automatic dolly overwrites a position set by hand at
    // each step.
    if (autoDolly.enabled && rig.follow.Get()) {
        pathPosition = p->FindClosestPoint(rig.follow.Get()->transform().position()) +
                       autoDolly.positionOffset;
    }
    // The clamped value is stored back, so an offset that runs past the end of a looped path wraps
    // round to its start.
    pathPosition = p->Clamp(pathPosition);
    glm::vec3 along = p->EvaluateTangent(pathPosition);
    glm::vec3 up = p->transform().up();
    glm::vec3 right = glm::cross(up, along);  // left-handed: up x forward is right
    // When the path runs straight along its object's up axis the cross product vanishes, and the
    // object's own right axis takes over.
    right = glm::length(right) > 1e-6f ? glm::normalize(right) : p->transform().right();
    // Recomputed so that the three axes are perpendicular on a slope too.
    up = glm::cross(along, right);
    return p->EvaluatePosition(pathPosition) + right * pathOffset.x + up * pathOffset.y +
           along * pathOffset.z;
}

// ---- VirtualCamera ----------------------------------------------------------------------

void VirtualCamera::Reflect(ClassBuilder<VirtualCamera>& c) {
    c.Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("body", &VirtualCamera::body)
        .Field("dollyPath", &VirtualCamera::dollyPath)
        .Field("pathOffset", &VirtualCamera::pathOffset)
        .Field("dollyYDamping", &VirtualCamera::dollyYDamping)
        .Field("autoDolly", &VirtualCamera::autoDolly)
        .ExecutionOrder(1000);
}
GRIMBLE_COMPONENT(VirtualCamera)

void VirtualCamera::Awake() {
    if (body == CameraBodyKind::ThirdPersonFollow) SetBody<ThirdPersonFollow>();
    if (body == CameraBodyKind::TrackedDolly) {
        // The settings are copied once; later changes to the component's fields do not reach the
        // dolly and must go through GetBody. The x and z damping keep the body's defaults.
        TrackedDolly* dolly = SetBody<TrackedDolly>();
        dolly->path = dollyPath;
        dolly->pathOffset = pathOffset;
        dolly->yDamping = dollyYDamping;
        dolly->autoDolly = autoDolly;
    }
}

void VirtualCamera::LateUpdate() {
    Step(GetTime().deltaTime());
}

void VirtualCamera::Step(float dt) {
    Transform& t = transform();
    if (body_) {
        glm::vec3 current = t.position();
        glm::vec3 wanted = body_->DesiredPosition(*this);
        glm::vec3 d = body_->damping();
        glm::vec3 share =
            placed_ ? glm::vec3(DampShare(d.x, dt), DampShare(d.y, dt), DampShare(d.z, dt))
                    : glm::vec3(1.0f);
        // Set only once a body has placed the rig, and not reset by SetBody, so a body exchanged
        // later is approached with damping.
        placed_ = true;
        t.SetPosition(current + (wanted - current) * share);
    }
    if (GameObject* target = lookAt.Get()) {
        glm::vec3 to = target->transform().position() - t.position();
        // A target almost at the camera's own position gives no usable direction, so the rotation
        // is left alone.
        if (glm::length(to) > 1e-5f) t.LookAt(target->transform().position());
    } else if (GetBody<ThirdPersonFollow>() && follow.Get()) {
        // Without a look-at target, the third-person view takes the follow target's rotation at
        // once, undamped.
        t.SetRotation(follow.Get()->transform().rotation());
    }
}

}  // namespace engine
