// Detour keeps its points as three floats; the engine's are glm vectors.
#pragma once

#include <glm/vec3.hpp>

namespace engine {

inline glm::vec3 ToGlm(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace engine
