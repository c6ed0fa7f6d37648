/*
 * Merges the unchanging child meshes of an object into a few larger ones, once. Combine first
 * sorts the eligible renderers into groups by material, tint, layer and ground cell, with each
 * mesh placed in the root's space. It then builds the meshes of each group, hangs them under the
 * root as new objects and disables the source renderers. Pieces moved afterwards do not take their
 * drawn mesh along, which is why Unchanging filters them first.
 */
#include "game/util/MeshCombiner.h"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_combine.h"

namespace game {

GRIMBLE_COMPONENT(MeshCombiner)

namespace {

// Nothing on the object can move, hide or destroy it: meshes and colliders only, no tag.
bool Unchanging(const engine::GameObject& object) {
    if (!object.activeSelf() || (!object.tag().empty() && object.tag() != "Untagged")) return false;
    for (const auto& component : object.components()) {
        engine::Component* c = component.get();
        if (!c->As<engine::MeshFilter>() && !c->As<engine::MeshRenderer>() &&
            !c->As<engine::Collider>())
            return false;
    }
    return true;
}

struct Source {
    engine::MeshRenderer* renderer = nullptr;
    engine::PlacedMesh placed;
};

// What one combined mesh shares: the look, the layer and the ground cell.
struct GroupKey {
    // Compared by address, so two separate materials with equal settings stay in separate groups.
    const engine::Material* material = nullptr;
    float r = 0, g = 0, b = 0, a = 0;
    int layer = 0;
    int cellX = 0, cellZ = 0;
    auto operator<=>(const GroupKey&) const = default;
};

}  // namespace

void MeshCombiner::Start() {
    Combine();
}

void MeshCombiner::Combine() {
    // The flag is set before the work, so Start does nothing after an earlier call to Combine.
    if (m_Combined) return;
    m_Combined = true;
    engine::GameObject& root = gameObject();
    // Takes world space to the root's local space, so the combined meshes follow the root if it
    // moves later.
    glm::mat4 toRoot = glm::inverse(root.transform().localToWorld());
    std::map<GroupKey, std::vector<Source>> groups;
    for (engine::MeshRenderer* renderer : root.GetComponentsInChildren<engine::MeshRenderer>()) {
        engine::GameObject& object = renderer->gameObject();
        const engine::MeshFilter* filter = object.GetComponent<engine::MeshFilter>();
        const engine::Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
        if (&object == &root || !renderer->enabled() || !mesh || mesh->indices.empty()) continue;
        bool still = true;
        // Checks the piece and its ancestors below the root; the root is left out, since its own
        // MeshCombiner would fail the test.
        for (engine::GameObject* o = &object; o && o != &root && still; o = o->parent())
            still = Unchanging(*o);
        if (!still) continue;
        glm::mat4 world = object.transform().localToWorld();
        // The mesh's centre alone picks the cell, so a large piece may reach into neighbouring
        // cells but is never cut.
        glm::vec3 centre = glm::vec3(world * glm::vec4(mesh->bounds.center(), 1.0f));
        // Cells centred on the world's axes, where a course starts out.
        auto cell = [&](float v) {
            // With a cell size of 40, cell 0 runs from -20 up to but not including 20: 19 gives
            // floor(0.975) = 0, and 20 gives floor(1.5 - 0.5) = 1.
            return cellSize > 0.0f ? static_cast<int>(std::floor(v / cellSize + 0.5f)) : 0;
        };
        engine::Color tint = renderer->color;
        GroupKey key{&renderer->sharedMaterial(),
                     tint.r,
                     tint.g,
                     tint.b,
                     tint.a,
                     object.layer(),
                     cell(centre.x),
                     cell(centre.z)};
        groups[key].push_back({renderer, {mesh, toRoot * world}});
    }
    std::vector<engine::PlacedMesh> placed;
    for (const auto& [key, sources] : groups) {
        placed.clear();
        size_t vertices = 0;
        for (const Source& s : sources) {
            placed.push_back(s.placed);
            vertices += s.placed.mesh->positions.size();
        }
        std::vector<std::shared_ptr<engine::Mesh>> meshes = engine::CombineMeshes(placed);
        if (vertices > engine::kMaxCombinedVertices) {
            engine::Log::Warning(
                fmt::format("MeshCombiner on {}: {} pieces of one material hold {} vertices, "
                            "more than {}; split into {} meshes",
                            root.name(), sources.size(), vertices, engine::kMaxCombinedVertices,
                            meshes.size()),
                root.id());
        }
        for (std::shared_ptr<engine::Mesh>& mesh : meshes) {
            mesh->name = root.name() + " combined";
            engine::GameObject* combined = engine::CreateObject("Combined", &root);
            combined->SetLayer(key.layer);
            combined->AddComponent<engine::MeshFilter>()->SetMesh(std::move(mesh));
            auto* renderer = combined->AddComponent<engine::MeshRenderer>();
            // Any source would do here, since the key makes them share material and tint.
            renderer->CopyMaterialFrom(*sources.front().renderer);
            m_Renderers.emplace_back(renderer);
        }
        // Only the renderers go off, and only once their replacements exist; objects and colliders
        // stay as they were.
        for (const Source& s : sources) s.renderer->SetEnabled(false);
        m_Pieces += static_cast<int>(sources.size());
    }
}

}  // namespace game
