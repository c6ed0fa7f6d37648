/*
 * Registers the pool in Awake but makes the copies only in Start, so SharedInstance can be found
 * before it has anything to hand out.
 */
#include "game/combat/ObjectPool.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {

GRIMBLE_COMPONENT(ObjectPool)

namespace {

constexpr int kHolderLevelsUp = 4;

// Zero levels gives the object itself; a parent chain that ends too soon gives null.
engine::GameObject* AncestorLevelsUp(engine::GameObject& object, int levels) {
    engine::GameObject* at = &object;
    for (int i = 0; i < levels && at; ++i) at = at->parent();
    return at;
}

}  // namespace

void ObjectPool::Awake() {
    SharedInstance = this;
}

void ObjectPool::Start() {
    // Cleared here too, because the early return below never reaches MakeCopies.
    pooledObjects.clear();
    engine::GameObject* holder = AncestorLevelsUp(gameObject(), kHolderLevelsUp);
    if (!holder) {
        engine::Log::Error(
            fmt::format("ObjectPool '{}' needs an ancestor four levels up to hold its copies",
                        name()),
            id());
        return;
    }
    MakeCopies(*holder, false);
}

}  // namespace game
