/*
 * Maps points between the world and the screen, and keeps the enabled cameras in an ActiveSet from
 * which main() picks. World points go through the view and projection matrices, the divide by w
 * and a scale to pixels; screen points go back through device coordinates and a camera-space point
 * at the given depth. Nothing is cached: each conversion reads the transform, the fields and the
 * screen size afresh.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/render/active_set.h"

GRIMBLE_ENUM(engine::CameraClear, {"SolidColor", engine::CameraClear::SolidColor},
             {"DepthOnly", engine::CameraClear::DepthOnly},
             {"Nothing", engine::CameraClear::Nothing})

namespace engine {

namespace {

// Stands in when there is no engine or a screen side is zero, so that aspect() and ScreenToNdc
// never divide by zero.
constexpr glm::ivec2 kDefaultScreen{540, 960};

// The camera-space point at depth z that the normalised device point (x, y) shows.
glm::vec3 CameraSpacePoint(const Camera& camera, glm::vec2 ndc, float z) {
    // The clamp must equal the one in projectionMatrix, or screen points would not map back to
    // where they were drawn. At 90 degrees tanHalf is 1, so the corner (1, 1) at depth 2 on a 540
    // x 960 screen is (1.125, 2, 2).
    float tanHalf = std::tan(glm::radians(std::clamp(camera.fieldOfView, 0.01f, 179.0f)) * 0.5f);
    return {ndc.x * z * tanHalf * camera.aspect(), ndc.y * z * tanHalf, z};
}

glm::vec2 ScreenToNdc(const Camera& camera, glm::vec2 screen) {
    glm::vec2 size = camera.pixelSize();
    return screen / size * 2.0f - 1.0f;
}

}  // namespace

void Camera::Reflect(ClassBuilder<Camera>& c) {
    c.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depthTextureMode", &Camera::depthTextureMode)
        .Field("fogColor", &Camera::fogColor)
        .Field("fogStart", &Camera::fogStart)
        .Field("fogEnd", &Camera::fogEnd);
}
GRIMBLE_COMPONENT(Camera)

Camera::~Camera() {
    // Removing an absent camera does nothing, so this may follow OnDisable; it keeps a dead
    // pointer out of the set.
    ActiveSet<Camera>::Remove(this);
}
void Camera::OnEnable() {
    ActiveSet<Camera>::Add(this);
}
void Camera::OnDisable() {
    ActiveSet<Camera>::Remove(this);
}

Camera* Camera::main() {
    for (Camera* c : ActiveSet<Camera>::Items()) {
        if (c->CompareTag("MainCamera") && c->isActiveAndEnabled() && !c->isMarkedForDestroy()) {
            return c;
        }
    }
    return nullptr;
}

glm::ivec2 Camera::pixelSize() const {
    return ScreenPixelSize();
}

glm::ivec2 ScreenPixelSize() {
    Engine* engine = Engine::Current();
    glm::ivec2 size = engine ? engine->screen().size() : glm::ivec2(0);
    return size.x > 0 && size.y > 0 ? size : kDefaultScreen;
}

float Camera::aspect() const {
    glm::vec2 size = pixelSize();
    return size.x / size.y;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The object's scale is left out, so scaling it does not distort the view.
    glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), transform().position()) *
                              glm::mat4_cast(transform().rotation());
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    // A camera badly set up in a file still gets a usable frustum rather than NaNs.
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps the depth range from being empty: near 0.3 with far 0 gives a far plane at 0.3003.
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect(), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    glm::vec3 viewport = WorldToViewportPoint(world);
    glm::vec2 size = pixelSize();
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // A point in the camera's own plane has no screen position; keep it finite.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    // z is the distance along the camera's forward axis, not clip depth. It is negative behind the
    // camera, where x and y come out mirrored, so callers must check z before using them.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    glm::vec3 local = CameraSpacePoint(*this, ScreenToNdc(*this, screen), screen.z);
    return transform().position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    // Any positive depth gives the same direction once normalised, so 1 will do.
    glm::vec3 local = CameraSpacePoint(*this, ScreenToNdc(*this, screen), 1.0f);
    glm::vec3 direction = glm::normalize(transform().rotation() * local);
    return {ScreenToWorldPoint({screen, nearClipPlane}), direction};
}

}  // namespace engine
