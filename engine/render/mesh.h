// Triangle meshes kept on the CPU: the renderer uploads them once, and the same data can feed
// static mesh colliders and the navigation bake. The procedural shapes are low-poly and
// faceted (one normal a face), the look of the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
};

uint64_t NewMeshSerial();  // a number no mesh made before has had

struct Mesh {
    std::string name;
    uint64_t serial = NewMeshSerial();  // tells a GPU copy a new mesh at an old address apart
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // one a position
    std::vector<glm::vec2> uvs;      // one a position
    std::vector<uint32_t> indices;   // triangles, counter-clockwise seen from outside
    Bounds bounds;
    // A version with fewer faces, drawn instead when the mesh covers fewer than
    // coarseBelowPixels of screen height: far spheres need not cost a near one's triangles.
    std::shared_ptr<const Mesh> coarse;
    float coarseBelowPixels = 0.0f;

    void RecalculateBounds();                // bounds from the positions
    bool IsValid(std::string* error) const;  // sizes agree, indices in range, whole triangles
};

enum class PrimitiveShape { None, Box, Sphere, Cylinder, Capsule, Plane, Cone };

// Shapes of unit size centred on the origin, as Unity's: box 1 x 1 x 1; sphere diameter 1;
// cylinder and capsule diameter 1, height 2; plane 10 x 10 facing +y; cone diameter 1,
// height 1, base at y -0.5. Shared, built once.
std::shared_ptr<const Mesh> GetPrimitiveMesh(PrimitiveShape shape);  // null for None

// The building blocks, for content that asks for other proportions or detail; all centred on
// the origin, axes along y, counts raised to the least that makes a solid.
Mesh MakeBox(glm::vec3 size);                                 // a face a side
Mesh MakeSphere(float radius, int segments, int rings);       // rings from pole to pole
Mesh MakeCylinder(float radius, float height, int segments);  // with both caps
Mesh MakeCapsule(float radius, float height, int segments, int capRings);  // height overall
Mesh MakePlane(glm::vec2 size, int divisions);                             // x by z, facing +y
Mesh MakeCone(float radius, float height, int segments);                   // base down, apex up

}  // namespace engine
