// The navigation bake: the walkable geometry of the loaded scenes gathered into triangles,
// then voxelised by Recast into a Detour navigation mesh of one tile. For the navigation
// sources only; game code sets the settings on the NavigationServer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/collision.h"

class dtNavMesh;

namespace engine {

struct NavBakeSettings {
    float agentRadius = 0.5f;              // the mesh keeps this far from walls and edges
    float agentHeight = 2.0f;              // the clearance an agent needs above the ground
    float agentMaxClimb = 0.4f;            // the highest step it walks up
    float agentMaxSlope = 45.0f;           // degrees; steeper ground is not walkable
    float cellSize = 0.2f;                 // the voxel's edge across the ground
    float cellHeight = 0.1f;               // the voxel's height
    uint32_t walkableLayers = 1u << 0;     // static solids on these are ground ("Default")
    uint32_t obstacleLayers = kAllLayers;  // static solids on these (and not above) block
};

// False, with the reason, for settings Recast cannot work with.
bool ValidNavBakeSettings(const NavBakeSettings& settings, std::string* error);

struct NavGeometry {
    struct Link {
        glm::vec3 start{0.0f}, end{0.0f};
        bool bidirectional = true;
    };
    std::vector<float> vertices;       // x, y, z in world space
    std::vector<int> triangles;        // three vertex indices each
    std::vector<unsigned char> areas;  // one a triangle: ground or obstacle
    std::vector<Link> links;

    // Triangles of a mesh placed by toWorld, walkable where the normal's y is at least
    // minUpNormal (above 1: an obstacle).
    void AddMesh(const glm::mat4& toWorld, const std::vector<glm::vec3>& vertices,
                 const std::vector<uint32_t>& indices, float minUpNormal);
    bool hasGround() const;  // any triangle an agent may stand on
};

// The solid box and mesh colliders of active objects with no enabled Rigidbody on them or
// above them, by layer, and the enabled OffMeshLinks, of every loaded scene.
NavGeometry GatherNavGeometry(const NavBakeSettings& settings);

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;  // frees the mesh and its tile
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// The mesh of the geometry; null without ground (error left empty) or when Recast or Detour
// fail (error says why).
NavMeshPtr BakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings,
                       std::string* error);

}  // namespace engine
