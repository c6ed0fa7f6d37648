/*
 * Turns the colliders and links of the loaded scenes into a Detour navigation mesh, in two steps
 * joined by a NavGeometry. Gathering drops colliders that are triggers, can move or lie on unused
 * layers, and stores the rest as world-space triangles marked walkable or blocked. Baking sizes a
 * cell grid, takes the triangles through Recast's voxels, regions, contours and polygons, and
 * hands the polygons with the links to Detour. Settings should have passed ValidNavBakeSettings
 * before a bake, because ConfigFor divides by the cell sizes. A failed stage gives null with a
 * message, a level without ground null with an empty one.
 */
#include "engine/nav/nav_bake.h"

#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/core/engine.h"
#include "engine/nav/nav_flags.h"
#include "engine/nav/off_mesh_link.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// One tile holds vertex coordinates in 16 bits and Recast's grid grows with its square.
constexpr int kMostCellsAcross = 4096;

// Recast reports through its context; the first error is the one worth telling.
class BakeContext final : public rcContext {
  public:
    // True switches Recast's logging on; with it off doLog would not be called and firstError
    // would stay empty.
    BakeContext() : rcContext(true) {}
    std::string firstError;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, len);
    }
};

// The free function is a template argument, so the deleter holds no state. Each early return in
// the build then frees whatever had been allocated so far.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield,
                                RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailMesh =
    std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool Finite(float v) {
    return std::isfinite(v);
}

// The numbers only fit the corner order of BoxCorners. The first six use corners 0 to 3, whose z
// bit is clear, so they are the two triangles of the face at negative z.
const std::vector<uint32_t>& BoxIndices() {
    // Corner i has x from bit 0, y from bit 1, z from bit 2; two triangles a face.
    static const std::vector<uint32_t> indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6,
                                                  0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3,
                                                  0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return indices;
}

std::vector<glm::vec3> BoxCorners(const BoxCollider& box) {
    std::vector<glm::vec3> corners;
    glm::vec3 half = box.size() * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, so x and z are positive and y negative: a box of size (2, 4, 6)
        // around the origin gives (1, -2, 3).
        glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners.push_back(box.center() + sign * half);
    }
    return corners;
}

std::vector<glm::vec3> Centred(const MeshCollider& mesh) {
    // A copy, so the collider keeps its own vertices. The centre is added in local space, before
    // AddMesh applies the object's rotation and scale to it.
    std::vector<glm::vec3> vertices = mesh.vertices();
    for (glm::vec3& v : vertices) v += mesh.center();
    return vertices;
}

// Walks from the collider's object up to the root. One enabled Rigidbody on the way is enough,
// since a parent's body carries its children along and a baked shape would stay behind.
bool Moves(const Collider& collider) {
    for (const GameObject* o = &collider.gameObject(); o; o = o->parent()) {
        for (const Rigidbody* r : o->GetComponents<Rigidbody>()) {
            if (r->enabled()) return true;
        }
    }
    return false;
}

void AddCollider(NavGeometry& geometry, const Collider& c, const NavBakeSettings& settings) {
    if (!c.isActiveAndEnabled() || c.isMarkedForDestroy() || c.isTrigger() || Moves(c)) return;
    // The layer has to be 0 to 31 for this shift to be defined.
    uint32_t layerBit = 1u << c.gameObject().layer();
    // Ground wins over obstacle when a layer is in both masks. With the default settings layer 0
    // becomes ground and the other layers block.
    bool ground = settings.walkableLayers & layerBit;
    if (!ground && !(settings.obstacleLayers & layerBit)) return;
    // The slope limit becomes the least y of a unit normal, about 0.707 for 45 degrees. Obstacles
    // get 2, which no unit normal reaches, so their triangles are kept but none is walkable.
    float minUp = ground ? std::cos(glm::radians(settings.agentMaxSlope)) : 2.0f;
    const glm::mat4& toWorld = c.transform().localToWorld();
    // A collider that is neither a box nor a mesh matches no branch and adds nothing to the bake.
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        geometry.AddMesh(toWorld, BoxCorners(*box), BoxIndices(), minUp);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        geometry.AddMesh(toWorld, Centred(*mesh), mesh->indices(), minUp);
    }
}

// Recast's configuration in cells, from the settings in world units.
rcConfig ConfigFor(const NavBakeSettings& s) {
    rcConfig cfg;
    // Fields not set below stay zero; BakeNavMesh fills in the bounds and the grid size
    // afterwards.
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down. With the defaults the
    // height is 2.0 / 0.1 = 20 cells, the climb 0.4 / 0.1 = 4, and the radius 0.5 / 0.2 = 2.5
    // becomes 3 cells, or 0.6 units.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Outline edges are split beyond 12 world units, which is 60 cells at the default cell size.
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells, so the ground they stand for changes with the cell size: 64 cells of
    // 0.2 by 0.2 cover 2.56 square units. Isolated regions below the first are dropped, and
    // regions below the second are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is also the most Detour takes for a polygon; with more, dtCreateNavMeshData would refuse
    // the mesh.
    cfg.maxVertsPerPoly = 6;
    // The two detail values are in world units, unlike the cell counts above.
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    return cfg;
}

// Returns false so that a stage can report and leave in one statement. Recast's first error
// follows the stage name when there is one.
bool Fail(std::string* error, const BakeContext& ctx, const char* stage) {
    *error = fmt::format("navigation bake: {} failed{}{}", stage,
                         ctx.firstError.empty() ? "" : ": ", ctx.firstError);
    return false;
}

// Voxelises the geometry down to Recast's polygon and detail meshes.
bool BuildPolyMeshes(const NavGeometry& g, rcConfig& cfg, PolyMesh& poly, DetailMesh& detail,
                     std::string* error) {
    BakeContext ctx;
    Heightfield solid(rcAllocHeightfield());
    // The bounds and grid size in cfg must be set by now, as the heightfield is laid out from
    // them.
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        return Fail(error, ctx, "the heightfield");
    }
    int vertexCount = static_cast<int>(g.vertices.size() / 3);
    int triangleCount = static_cast<int>(g.areas.size());
    // The climb passed last lets spans whose tops lie within it merge without losing the walkable
    // mark.
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), vertexCount, g.triangles.data(),
                              g.areas.data(), triangleCount, *solid, cfg.walkableClimb)) {
        return Fail(error, ctx, "rasterising");
    }
    // The order matters. Low obstacles next to ground are made walkable first, so kerbs and stairs
    // count as floor; the later filters then take the mark from ledges and from places without
    // headroom, including spans the first one marked.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    Compact compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
        return Fail(error, ctx, "the compact heightfield");
    }
    // The compact heightfield stands on its own, so the voxels can be freed before the later
    // stages allocate.
    solid.reset();
    // Erosion comes first so that the distance field and the regions see the ground already shrunk
    // by the agent's radius. The regions are grown from the distance field, so that has to exist
    // before them. The 0 is the border width, as a single tile has no neighbours.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) ||
        !rcBuildDistanceField(&ctx, *compact) ||
        !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return Fail(error, ctx, "the regions");
    }
    Contours contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return Fail(error, ctx, "the contours");
    }
    // poly and detail belong to the caller. After a failure they may hold an unfinished mesh,
    // which is freed when the caller's pointers go out of scope.
    poly.reset(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        return Fail(error, ctx, "the polygon mesh");
    }
    detail.reset(rcAllocPolyMeshDetail());
    // Ground heights inside each polygon are sampled from the compact heightfield, so it has to
    // live until here.
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        return Fail(error, ctx, "the detail mesh");
    }
    return true;
}

// One array for each property, as Detour takes them: a link adds six floats to vertices and one
// entry to each other array. Detour gets raw pointers into these vectors, so they must outlive the
// call to dtCreateNavMeshData.
struct LinkArrays {
    std::vector<float> vertices, radii;
    std::vector<unsigned short> flags;
    std::vector<unsigned char> areas, directions;
    std::vector<unsigned int> ids;
};

LinkArrays LinksFor(const NavGeometry& g, const NavBakeSettings& s) {
    LinkArrays out;
    // An end a little off the eroded mesh (at the foot of the wall it climbs) still joins it.
    float reach = std::max(2.0f * s.agentRadius, 2.0f * s.cellSize);
    for (size_t i = 0; i < g.links.size(); ++i) {
        const NavGeometry::Link& link = g.links[i];
        out.vertices.insert(out.vertices.end(), {link.start.x, link.start.y, link.start.z,
                                                 link.end.x, link.end.y, link.end.z});
        // With the defaults the reach is max(1.0, 0.4) = 1.0 units. The cell size decides only for
        // an agent whose radius is smaller than a cell.
        out.radii.push_back(reach);
        // The same flag as the ground polygons, so a query filter that asks for it accepts links
        // too.
        out.flags.push_back(kNavWalkFlag);
        out.areas.push_back(RC_WALKABLE_AREA);
        out.directions.push_back(link.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        // The id is the index in g.links, which leads from a Detour connection back to its link.
        out.ids.push_back(static_cast<unsigned int>(i));
    }
    return out;
}

NavMeshPtr MakeDetourMesh(const rcPolyMesh& poly, const rcPolyMeshDetail& detail,
                          const NavGeometry& g, const NavBakeSettings& s, std::string* error) {
    // Recast leaves the flags at zero, and Detour's default filter passes only polygons that share
    // a flag with its include mask, so unflagged ground could not be found.
    for (int i = 0; i < poly.npolys; ++i) poly.flags[i] = kNavWalkFlag;
    LinkArrays links = LinksFor(g, s);
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = poly.verts;
    params.vertCount = poly.nverts;
    params.polys = poly.polys;
    params.polyAreas = poly.areas;
    params.polyFlags = poly.flags;
    params.polyCount = poly.npolys;
    params.nvp = poly.nvp;
    params.detailMeshes = detail.meshes;
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    // Without links these vectors are empty, and the count of 0 keeps Detour from reading through
    // the pointers.
    params.offMeshConVerts = links.vertices.data();
    params.offMeshConRad = links.radii.data();
    params.offMeshConFlags = links.flags.data();
    params.offMeshConAreas = links.areas.data();
    params.offMeshConDir = links.directions.data();
    params.offMeshConUserID = links.ids.data();
    params.offMeshConCount = static_cast<int>(g.links.size());
    // World units here, not the rounded cell counts of rcConfig.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    // Polygon vertices are stored as whole cells from bmin, so Detour needs the same origin and
    // cell sizes to turn them back into positions.
    rcVcopy(params.bmin, poly.bmin);
    rcVcopy(params.bmax, poly.bmax);
    params.cs = poly.cs;
    params.ch = poly.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        *error = "navigation bake: Detour refused the mesh (more than 65,535 vertices?)";
        return nullptr;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    // DT_TILE_FREE_DATA gives the tile bytes to the mesh only once init succeeds. Until then they
    // are ours, so both a null mesh and a failed init end in dtFree.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        *error = "navigation bake: Detour could not take the mesh";
        return nullptr;
    }
    return mesh;
}

}  // namespace

bool ValidNavBakeSettings(const NavBakeSettings& s, std::string* error) {
    // Tested first because infinity would pass several comparisons below; an infinite height is
    // still positive.
    bool finite = Finite(s.agentRadius) && Finite(s.agentHeight) && Finite(s.agentMaxClimb) &&
                  Finite(s.agentMaxSlope) && Finite(s.cellSize) && Finite(s.cellHeight);
    const char* fault = nullptr;
    if (!finite)
        fault = "a value is not finite";
    else if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f))
        fault = "cells must have a size";
    else if (s.agentRadius < 0.0f || s.agentMaxClimb < 0.0f)
        fault = "radius and climb must not be negative";
    else if (!(s.agentHeight > 0.0f))
        fault = "the agent height must be positive";
    else if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f))
        fault = "the slope must be 0 to 90 degrees";
    // Only the first failed test is reported, and error is left alone when all pass. A slope of 90
    // is refused because its cosine is about 0, which would make vertical walls walkable.
    if (fault) *error = fmt::format("navigation settings refused: {}", fault);
    return fault == nullptr;
}

void NavGeometry::AddMesh(const glm::mat4& toWorld, const std::vector<glm::vec3>& local,
                          const std::vector<uint32_t>& indices, float minUpNormal) {
    std::vector<glm::vec3> world;
    world.reserve(local.size());
    for (const glm::vec3& v : local) world.push_back(glm::vec3(toWorld * glm::vec4(v, 1.0f)));
    // Taken before the new vertices go in, because the mesh counts its own from 0. After one box
    // base is 8, so index 2 of the next mesh is stored as 10.
    int base = static_cast<int>(vertices.size() / 3);
    for (const glm::vec3& w : world) vertices.insert(vertices.end(), {w.x, w.y, w.z});
    // One or two indices left over at the end are ignored. Each index must be below local.size().
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        glm::vec3 a = world[indices[i]], b = world[indices[i + 1]], c = world[indices[i + 2]];
        glm::vec3 normal = glm::cross(b - a, c - a);
        // A triangle without area has length 0 and is tested for it before the division. A normal
        // of (0, 3, 4) has length 5 and gives 3 / 5 = 0.6, below 0.707 and so too steep for a 45
        // degree limit.
        float length = glm::length(normal);
        // Either winding: a closed solid's underside lies below its top and never shows.
        bool walkable = length > 0.0f && std::abs(normal.y) / length >= minUpNormal;
        for (size_t k = 0; k < 3; ++k) triangles.push_back(base + static_cast<int>(indices[i + k]));
        areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
}

bool NavGeometry::hasGround() const {
    for (unsigned char a : areas) {
        if (a != RC_NULL_AREA) return true;
    }
    return false;
}

NavGeometry GatherNavGeometry(const NavBakeSettings& settings) {
    NavGeometry geometry;
    // The order of the visit fixes the order of triangles and links, and with it the link ids and
    // the key from NavBakeKey.
    for (GameObject* o : GetScenes().AllObjects(false)) {
        for (const Collider* c : o->GetComponents<Collider>()) AddCollider(geometry, *c, settings);
        for (const OffMeshLink* link : o->GetComponents<OffMeshLink>()) {
            if (!link->isActiveAndEnabled() || link->isMarkedForDestroy()) continue;
            geometry.links.push_back({link->worldStart(), link->worldEnd(), link->bidirectional()});
        }
    }
    return geometry;
}

void NavMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

NavMeshPtr BakeNavMesh(const NavGeometry& g, const NavBakeSettings& s, std::string* error) {
    error->clear();
    // Also keeps an empty vertex list from rcCalcBounds, which reads the first vertex
    // unconditionally.
    if (!g.hasGround()) return nullptr;
    rcConfig cfg = ConfigFor(s);
    rcCalcBounds(g.vertices.data(), static_cast<int>(g.vertices.size() / 3), cfg.bmin, cfg.bmax);
    // Ground with nothing above it still needs an agent's height of room in the grid.
    cfg.bmax[1] += s.agentHeight;
    // Width and height count cells along x and z, so the raised top does not change them. At the
    // default 0.2 the limit of 4096 cells allows about 819 units a side, and it is checked before
    // any grid is allocated.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMostCellsAcross || cfg.height > kMostCellsAcross) {
        *error = fmt::format(
            "navigation bake: the level is {} x {} cells, more than {} across; "
            "choose a larger cell size",
            cfg.width, cfg.height, kMostCellsAcross);
        return nullptr;
    }
    PolyMesh poly;
    DetailMesh detail;
    if (!BuildPolyMeshes(g, cfg, poly, detail, error)) return nullptr;
    if (poly->npolys == 0) return nullptr;  // ground, but none an agent fits on
    return MakeDetourMesh(*poly, *detail, g, s, error);
}

}  // namespace engine
