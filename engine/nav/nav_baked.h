// Navigation meshes baked ahead: the level tool bakes each level's mesh once and keeps it in
// the content folder, so that loading a level reads the mesh instead of voxelising its
// geometry again. A kept mesh is tied to what it was baked from by a key, a hash of the
// gathered geometry, the bake settings and the versions of this file format and of Detour's
// tile data; a mesh whose key differs from the loaded scenes' is stale, and one whose bytes do
// not add up is damaged. Either way the caller bakes afresh.
//
// The file, in the machine's byte order (that of Detour's own tile data):
//   "GRIMNAV\0", format version (u32), Detour's tile version (u32), key (u64),
//   checksum of the tile (u64), tile size (u32), then the tile as dtCreateNavMeshData made it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/nav_bake.h"

namespace engine {

class Scene;

inline constexpr uint32_t kBakedNavFormat = 1;
inline constexpr const char* kBakedNavFolder = "nav";  // in the content folder

// The key a kept mesh must carry to stand for a fresh bake of geometry with settings.
uint64_t NavBakeKey(const NavGeometry& geometry, const NavBakeSettings& settings);

// The kept mesh's file name for a set of loaded scenes: their names in load order joined by
// '+', as "main+level5.nav".
std::string BakedNavFileName(const std::vector<Scene*>& scenes);

// The bytes of the mesh's one tile (empty when it has none); valid while the mesh lives.
std::span<const unsigned char> NavMeshTileData(const dtNavMesh& mesh);

// Writes mesh under key to file, through a temporary beside it; false with *error on failure.
bool WriteBakedNavMesh(const std::filesystem::path& file, uint64_t key, const dtNavMesh& mesh,
                       std::string* error);

enum class BakedNavRead {
    Loaded,   // *mesh holds the kept mesh
    Missing,  // no file: nothing was kept for these scenes
    Stale,    // baked from other geometry, settings or versions (*why says which)
    Damaged,  // cut short, bytes changed, or refused by Detour (*why says how)
};

// Reads the mesh kept in file if it was baked under key.
BakedNavRead ReadBakedNavMesh(const std::filesystem::path& file, uint64_t key, NavMeshPtr* mesh,
                              std::string* why);

}  // namespace engine
