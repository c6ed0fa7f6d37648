/*
 * Hands out mesh serials, computes the box around a mesh's positions and checks that its arrays
 * fit together before others index through them.
 */
#include "engine/render/mesh.h"

#include <fmt/format.h>

namespace engine {

// Counts up before returning, so the first serial is 1 and 0 is not given out.
uint64_t NewMeshSerial() {
    static uint64_t next = 0;
    return ++next;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starts at a real vertex: from a zero box, a mesh between x 5 and 7 would get min 0.
    bounds = {positions[0], positions[0]};
    for (const glm::vec3& p : positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
}

bool Mesh::IsValid(std::string* error) const {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (normals.size() != positions.size() || uvs.size() != positions.size()) {
        return fail(fmt::format("{} positions but {} normals and {} uvs", positions.size(),
                                normals.size(), uvs.size()));
    }
    if (indices.size() % 3 != 0)
        return fail(fmt::format("{} indices is not whole triangles", indices.size()));
    for (uint32_t i : indices) {
        if (i >= positions.size()) {
            return fail(fmt::format("index {} is past the {} positions", i, positions.size()));
        }
    }
    return true;
}

}  // namespace engine
