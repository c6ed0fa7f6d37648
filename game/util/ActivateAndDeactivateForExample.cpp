/*
 * Keeps three objects blinking: Start checks that enough are assigned, then runs the endless
 * Enable routine, which switches them through SetAll.
 */
#include "game/util/ActivateAndDeactivateForExample.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {

GRIMBLE_COMPONENT(ActivateAndDeactivateForExample)

void ActivateAndDeactivateForExample::Start() {
    // SetAll indexes the first kSwitched entries without checking, so a shorter list must stop
    // here.
    if (static_cast<int>(objects.size()) < kSwitched) {
        engine::Log::Error(fmt::format("ActivateAndDeactivateForExample needs {} objects, has {}",
                                       kSwitched, objects.size()),
                           id());
        return;
    }
    StartRoutine("Enable");
}

engine::Routine ActivateAndDeactivateForExample::Enable() {
    for (;;) {
        SetAll(true);
        co_await engine::WaitSeconds{1.0f};
        // No wait follows: the loop switches them on again at once, so they restart rather than
        // stay hidden.
        SetAll(false);
    }
}

// An object already gone is skipped: the others keep blinking.
void ActivateAndDeactivateForExample::SetAll(bool active) {
    for (int i = 0; i < kSwitched; ++i) {
        if (engine::GameObject* object = objects[i].Get()) object->SetActive(active);
    }
}

}  // namespace game
