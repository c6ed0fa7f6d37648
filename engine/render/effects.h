// Camera-facing effects drawn without light after the meshes: particle billboards and trail
// ribbons. Both hand the frame plan coloured triangles in world space, which the backend
// blends (alpha or additive) and bends with the curve like everything else.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/reflection.h"

namespace engine {

enum class EffectBlend { Alpha, Additive };

struct EffectVertex {
    glm::vec3 position;  // world
    glm::vec2 uv;        // 0..1 across a billboard; along and across a ribbon
    glm::vec4 color;
};

struct EffectBatch {
    EffectBlend blend = EffectBlend::Alpha;
    bool round = false;  // billboards fade to a soft disc; ribbons stay whole
    std::vector<EffectVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
};

// What a camera needs to turn an effect towards itself.
struct EffectView {
    glm::vec3 position;
    glm::vec3 right;
    glm::vec3 up;
};

}  // namespace engine

GRIMBLE_ENUM(engine::EffectBlend, {"Alpha", engine::EffectBlend::Alpha},
             {"Additive", engine::EffectBlend::Additive})
