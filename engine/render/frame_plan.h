// What one frame draws, worked out on the CPU by both backends alike: every enabled camera in
// depth order with its matrices, and for each the visible renderers of its culling mask,
// grouped by mesh and material into instanced batches, and its particles and trails turned
// towards it. The OpenGL backend turns a plan into
// pixels; the headless backend keeps it for tests and tools.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "engine/render/game_viewport.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

struct InstanceData {
    glm::mat4 model{1.0f};         // object space to world
    glm::mat3 normalMatrix{1.0f};  // the inverse transpose of model's upper 3 x 3
    glm::vec4 tint{1.0f};          // multiplies the material's colour
};

struct MeshBatch {
    const Mesh* mesh = nullptr;          // alive for the frame
    const Material* material = nullptr;  // alive for the frame
    bool transparent = false;            // drawn after the solid ones, blended
    std::vector<InstanceData> instances;
};

struct CameraPass {
    const Camera* camera = nullptr;  // alive for the frame
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    CameraClear clear = CameraClear::SolidColor;
    Color background;
    Color fogColor;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;               // not beyond fogStart: no fog
    std::vector<MeshBatch> batches;    // solid ones first, then transparent ones
    std::vector<EffectBatch> effects;  // particles and trails, drawn last, none empty
    int visible = 0;                   // instances drawn
    int culled = 0;                    // renderers of the mask outside the view
};

struct FramePlan {
    glm::ivec2 screen{0};
    GameViewport viewport;  // where screen sits in the window; empty: the window is the screen
    std::vector<CameraPass> passes;  // in drawing order
    LightingData lights;
    float curveStrength = 0.0f;
    float blinkingValue = 0.0f;
};

FramePlan BuildFramePlan(glm::ivec2 screen);  // from the enabled cameras, renderers and lights
// The same into plan, reusing its buffers and the planner's own: a steady frame allocates nothing.
void BuildFramePlan(glm::ivec2 screen, FramePlan& plan);

// Whether a world-space box can show through the camera, with the world bent by curveStrength.
bool BoxInView(const glm::mat4& viewProjection, const Bounds& world, glm::vec3 cameraPosition,
               float curveStrength);

}  // namespace engine
