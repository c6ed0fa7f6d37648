// Lights: one directional light (the sun, with the ambient light that fills the shadows) and
// up to kMaxPointLights point lights, each switched on and off by enabling its behaviour
// (muzzle flashes, explosions). With no directional light enabled a soft default sun shines,
// so a bare scene still reads as solid shapes.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/reflection.h"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Behaviour {
  public:
    static constexpr int kMaxPointLights = 8;
    static void Reflect(ClassBuilder<Light>& c);
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;                            // point: no light beyond this distance
    Color ambientColor{0.42f, 0.45f, 0.52f, 1.0f};  // directional: fills every surface

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

struct PointLightData {
    glm::vec3 position{0.0f};
    glm::vec3 color{0.0f};  // colour times intensity
    float range = 10.0f;
};

// The lights a frame is drawn with.
struct LightingData {
    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};  // the way the light travels, unit length
    glm::vec3 sunColor{0.0f};                   // colour times intensity
    glm::vec3 ambient{0.0f};
    std::vector<PointLightData> points;  // at most kMaxPointLights, the first ones enabled
};

LightingData GatherLights();           // from the enabled lights of every loaded scene
void GatherLights(LightingData& out);  // the same, into out, keeping its buffer

}  // namespace engine
