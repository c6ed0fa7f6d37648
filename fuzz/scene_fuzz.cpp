// Any text as a scene or template file ({"objects": [...]} or {"object": {...}}, read by the
// same builder), over the shipped content: it builds whole or is refused with a reason, and a
// built tree is destroyed cleanly.
#include "engine/core/scene_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ShippedContent();
    std::string error;
    std::optional<engine::BuiltTree> tree =
        engine::SceneBuilder::FromText(fuzz::Bytes(data, size), "fuzz.json", &error);
    fuzz::Require(tree || !error.empty());
    return 0;
}
