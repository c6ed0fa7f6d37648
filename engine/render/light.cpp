/*
 * Turns the enabled Light components into the plain LightingData a frame is drawn with. Lights
 * enter and leave ActiveSet<Light> as they are enabled and disabled, and GatherLights walks that
 * set instead of searching scenes. The first directional light met gives the sun and the ambient
 * light; point lights are taken in set order until the limit.
 */
#include "engine/render/light.h"

#include "engine/render/active_set.h"

GRIMBLE_ENUM(engine::LightType, {"Directional", engine::LightType::Directional},
             {"Point", engine::LightType::Point})

namespace engine {

namespace {

glm::vec3 Rgb(Color c, float intensity) {
    return glm::vec3(c.r, c.g, c.b) * intensity;
}

}  // namespace

void Light::Reflect(ClassBuilder<Light>& c) {
    c.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("ambientColor", &Light::ambientColor);
}
GRIMBLE_COMPONENT(Light)

Light::~Light() {
    // Leaves no pointer to a dead light in the set, even if OnDisable did not run first.
    ActiveSet<Light>::Remove(this);
}
void Light::OnEnable() {
    ActiveSet<Light>::Add(this);
}
void Light::OnDisable() {
    ActiveSet<Light>::Remove(this);
}

LightingData GatherLights() {
    LightingData data;
    GatherLights(data);
    return data;
}

void GatherLights(LightingData& data) {
    data.points.clear();
    data.sunDirection = glm::vec3(0.0f, -1.0f, 0.0f);
    data.sunColor = glm::vec3(0.0f);
    data.ambient = glm::vec3(0.0f);
    bool haveSun = false;
    for (Light* light : ActiveSet<Light>::Items()) {
        if (!light->isActiveAndEnabled() || light->isMarkedForDestroy()) continue;
        // A second directional light fails this test and the next, so it adds nothing.
        if (light->type == LightType::Directional && !haveSun) {
            haveSun = true;
            data.sunDirection = glm::normalize(light->transform().forward());
            data.sunColor = Rgb(light->color, light->intensity);
            // Ambient is not scaled by intensity: a sun of intensity 0 still fills the shadows.
            data.ambient = Rgb(light->ambientColor, 1.0f);
        } else if (light->type == LightType::Point &&
                   static_cast<int>(data.points.size()) < Light::kMaxPointLights) {
            data.points.push_back(
                {light->transform().position(), Rgb(light->color, light->intensity), light->range});
        }
    }
    // Tests the flag and not the colour, so a black sun still counts as one.
    if (!haveSun) {
        data.sunDirection = glm::normalize(glm::vec3(-0.35f, -0.8f, 0.45f));
        data.sunColor = glm::vec3(0.5f);
        data.ambient = glm::vec3(0.5f, 0.53f, 0.6f);
    }
}

}  // namespace engine
