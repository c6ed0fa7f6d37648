// The binary mesh file: what the content tools write for meshes too large to read quickly as
// JSON (the levels' scenery). Little-endian throughout:
//
//   "GBMESH" 0 1          the magic and the version (1)
//   u32 vertices          at most kMaxMeshFileVertices
//   u32 indices           whole triangles, at most kMaxMeshFileIndices
//   u32 flags             1: normals follow the positions, 2: uvs follow them
//   f32 positions[3 x vertices], f32 normals[3 x vertices], f32 uvs[2 x vertices]
//   u32 indices[indices]  each below vertices
//
// and nothing after. A mesh without normals gets smooth ones, as in JSON; without uvs, zeros.
// The "mesh" asset kind reads this form or JSON, told apart by the magic.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"

namespace engine {

inline constexpr uint32_t kMaxMeshFileVertices = 1u << 22;
inline constexpr uint32_t kMaxMeshFileIndices = 3u << 22;

bool IsMeshFile(std::string_view bytes);  // begins with the magic
// The mesh in bytes, or null with the reason: a wrong magic or version, counts past the limits
// or that disagree with the file's size, a number that is not finite, an index out of range.
std::shared_ptr<const Mesh> DecodeMeshFile(std::string_view bytes, std::string* error);
// The mesh as a file, normals and uvs included (the uvs only when any is not zero).
std::string EncodeMeshFile(const Mesh& mesh);

// Normals of a mesh given without them: the average of the faces around each vertex.
void SmoothNormals(Mesh& mesh);

}  // namespace engine
