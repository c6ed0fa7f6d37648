// Any text as a mesh, a material or a model (parts naming meshes and materials of the shipped
// content): each is made whole or refused with a reason.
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
    fuzz::Require(engine::MeshFromJson(doc->root(), &error) || !error.empty());
    error.clear();
    fuzz::Require(engine::MaterialFromJson(doc->root(), &error) || !error.empty());
    error.clear();
    fuzz::Require(engine::ModelFromJson(doc->root(), &error) || !error.empty());
    return 0;
}
