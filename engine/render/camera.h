// A camera: what part of the world is drawn, from where, onto the whole screen.
//
// The camera looks along its object's +z with +y up (the world is left-handed). Screen points
// are pixels with the origin at the bottom left, y up, as input reports them; the z of a
// screen point is the distance in front of the camera along its forward axis. The
// conversions need no window: the headless run computes them exactly as the window does.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/reflection.h"
#include "engine/render/ray.h"

namespace engine {

enum class CameraClear { SolidColor, DepthOnly, Nothing };

glm::ivec2 ScreenPixelSize();  // the current engine's screen, or 540 x 960 until one is set

class Camera : public Behaviour {
  public:
    static void Reflect(ClassBuilder<Camera>& c);
    ~Camera() override;

    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // distance of the near plane, > 0
    float farClipPlane = 1000.0f;  // distance of the far plane, > near
    float depth = 0.0f;            // cameras draw in rising depth; equal depths in creation order
    uint32_t cullingMask = 0xffffffffu;  // bit n set: draws objects on layer n
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor{0.55f, 0.78f, 0.95f, 1.0f};  // the sky, with SolidColor
    int depthTextureMode = 0;  // bit 0: the camera also keeps a depth texture
    // Fog: lit surfaces fade into fogColor from fogStart to fogEnd units from the camera; none
    // while fogEnd is not beyond fogStart.
    Color fogColor{0.55f, 0.78f, 0.95f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;

    static Camera* main();  // the first enabled camera tagged "MainCamera", or null

    glm::ivec2 pixelSize() const;  // the screen's size in pixels (540 x 960 until one is set)
    float aspect() const;          // width over height of the screen
    glm::mat4 worldToCameraMatrix() const;  // view: the camera's placement inverted, no scale
    glm::mat4 projectionMatrix() const;     // perspective to OpenGL clip space
    glm::mat4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;    // pixels x, y; z: depth in front
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;   // inverse: z is the depth to use
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;  // as screen points, x and y 0..1
    Ray ScreenPointToRay(glm::vec2 screen) const;           // from the near plane through the point

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
