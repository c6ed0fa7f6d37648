// Any bytes as a binary mesh file: a mesh that the renderer, the colliders and the navigation
// bake can take (every index within its vertices, every number finite), which written again
// reads back the same; or a refusal with a reason.
#include <cmath>

#include "engine/render/mesh_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::shared_ptr<const engine::Mesh> mesh =
        engine::DecodeMeshFile(fuzz::Bytes(data, size), &error);
    fuzz::Require(mesh || !error.empty());
    if (!mesh) return 0;
    error.clear();
    fuzz::Require(mesh->IsValid(&error));
    for (const glm::vec3& p : mesh->positions) {
        fuzz::Require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        fuzz::Require(glm::all(glm::lessThanEqual(mesh->bounds.min, p)) &&
                      glm::all(glm::lessThanEqual(p, mesh->bounds.max)));
    }
    // A file with its normals reads back as it was; one without gains smooth ones.
    std::string again = engine::EncodeMeshFile(*mesh);
    std::shared_ptr<const engine::Mesh> reread = engine::DecodeMeshFile(again, &error);
    fuzz::Require(reread && reread->positions == mesh->positions &&
                  reread->normals == mesh->normals && reread->uvs == mesh->uvs &&
                  reread->indices == mesh->indices);
    return 0;
}
