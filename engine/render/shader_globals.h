// Global shader values the game sets by name and every material reads: "_CurveStrength" bends
// the world down with the square of the ground distance from the camera, "_BlinkingValue"
// (0 or 1) flashes the materials that blink. Process-wide, like the shaders themselves; a
// value never set reads 0.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

class Shader {
  public:
    static int PropertyToID(std::string_view name);   // the same id for the same name, always
    static void SetGlobalFloat(int id, float value);  // an unknown id logs an error
    static void SetGlobalFloat(std::string_view name, float value);
    static float GetGlobalFloat(int id);  // 0 when never set or unknown
    static float GetGlobalFloat(std::string_view name);
    static const std::string& NameOf(int id);  // "" when unknown
};

inline constexpr const char* kCurveStrength = "_CurveStrength";
inline constexpr const char* kBlinkingValue = "_BlinkingValue";

// Where the vertex shader puts a world point: lowered by strength times the square of its
// distance from the camera across the ground (x and z). The shader does the same sums.
inline glm::vec3 CurveWorldPoint(glm::vec3 world, glm::vec3 cameraPosition, float strength) {
    glm::vec2 d(world.x - cameraPosition.x, world.z - cameraPosition.z);
    return {world.x, world.y - strength * glm::dot(d, d), world.z};
}

}  // namespace engine
