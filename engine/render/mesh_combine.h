// Merging many placed meshes into few: the static pieces of a course drawn as one mesh per
// material instead of one instance each. The vertices are moved into the space the pieces are
// placed in, normals with them, and a mirroring placement turns its triangles round so they still
// face out. A combined mesh keeps to kMaxCombinedVertices, so 16-bit indices could draw it on
// hardware that has nothing wider.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace engine {

inline constexpr size_t kMaxCombinedVertices = 65535;

struct PlacedMesh {
    const Mesh* mesh = nullptr;  // skipped when null or empty
    glm::mat4 placement{1.0f};   // mesh space to the combined mesh's space
};

// The pieces merged in their order into meshes of at most maxVertices vertices each; a piece is
// never cut in two, so a single piece above the limit makes a mesh of its own, the only one over.
std::vector<std::shared_ptr<Mesh>> CombineMeshes(std::span<const PlacedMesh> pieces,
                                                 size_t maxVertices = kMaxCombinedVertices);

}  // namespace engine
