/*
 * Merges placed meshes by appending each one's transformed vertices and shifted indices to a
 * current mesh. CombineMeshes starts a new mesh when the next piece would pass the limit, and
 * computes bounds as each mesh is finished.
 */
#include "engine/render/mesh_combine.h"

#include <utility>

namespace engine {

namespace {

void Append(const Mesh& piece, const glm::mat4& placement, Mesh& into) {
    // Taken before any vertex is added: with 100 already there, the piece's index 3 becomes 103.
    auto base = static_cast<uint32_t>(into.positions.size());
    // The inverse transpose keeps normals square to their faces under uneven scale: scaling x by 2
    // turns the direction (1, 1, 0) into (0.5, 1, 0).
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    for (size_t i = 0; i < piece.positions.size(); ++i) {
        into.positions.push_back(glm::vec3(placement * glm::vec4(piece.positions[i], 1.0f)));
        glm::vec3 n = normalMatrix * piece.normals[i];
        float length = glm::length(n);
        into.normals.push_back(length > 0.0f ? n / length : piece.normals[i]);
        into.uvs.push_back(piece.uvs[i]);
    }
    // A mirror turns the winding: swap two corners so the outside still shows counter-clockwise.
    bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    for (size_t t = 0; t + 2 < piece.indices.size(); t += 3) {
        into.indices.push_back(base + piece.indices[t]);
        into.indices.push_back(base + piece.indices[t + (mirrored ? 2 : 1)]);
        into.indices.push_back(base + piece.indices[t + (mirrored ? 1 : 2)]);
    }
}

}  // namespace

std::vector<std::shared_ptr<Mesh>> CombineMeshes(std::span<const PlacedMesh> pieces,
                                                 size_t maxVertices) {
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::shared_ptr<Mesh> current;
    auto finish = [&] {
        if (!current) return;
        current->RecalculateBounds();
        meshes.push_back(std::move(current));
        current.reset();
    };
    for (const PlacedMesh& piece : pieces) {
        if (!piece.mesh || piece.mesh->indices.empty()) continue;
        size_t count = piece.mesh->positions.size();
        // With a limit of 100, pieces of 60, 50 and 40 vertices give meshes of 60 and 90.
        if (current && current->positions.size() + count > maxVertices) finish();
        if (!current) current = std::make_shared<Mesh>();
        Append(*piece.mesh, piece.placement, *current);
    }
    finish();
    return meshes;
}

}  // namespace engine
