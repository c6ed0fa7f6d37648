// Any text as an animation controller (its parameters, clips, layers, states and
// transitions): read whole or refused with a reason.
#include "engine/anim/animator_controller.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::shared_ptr<const engine::AnimatorController> controller =
        engine::AnimatorController::FromText(fuzz::Bytes(data, size), &error);
    fuzz::Require(controller || !error.empty());
    if (!controller) return 0;
    for (size_t layer = 0; layer < controller->layers().size(); ++layer) {
        controller->FindState(static_cast<int>(layer), "Run");
    }
    return 0;
}
