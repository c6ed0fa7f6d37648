// Any text as a mesh, a material or a model (parts naming meshes and materials of the shipped
// content): each is made whole or refused with a reason, and a mesh made has every index
// within its vertices and every number finite.
#include <cmath>

#include "engine/core/json_tree.h"
#include "engine/render/render_assets.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ShippedContent();
    std::string error;
    std::shared_ptr<const engine::JsonTree> doc =
        engine::JsonTree::Parse(fuzz::Bytes(data, size), &error);
    if (!doc) return 0;
    error.clear();
    std::shared_ptr<const engine::Mesh> mesh = engine::MeshFromJson(doc->root(), &error);
    fuzz::Require(mesh || !error.empty());
    // A mesh made is one the renderer, the colliders and the navigation bake can take.
    if (mesh) {
        fuzz::Require(mesh->IsValid(nullptr));
        auto finite = [](const glm::vec3& v) {
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        };
        for (const glm::vec3& p : mesh->positions) fuzz::Require(finite(p));
        for (const glm::vec3& n : mesh->normals) fuzz::Require(finite(n));
    }
    error.clear();
    fuzz::Require(engine::MaterialFromJson(doc->root(), &error) || !error.empty());
    error.clear();
    fuzz::Require(engine::ModelFromJson(doc->root(), &error) || !error.empty());
    return 0;
}
