/*
 * Makes and searches pool copies as free functions, with the list held by the caller. The search
 * reserves nothing, so a caller must activate the copy it gets before asking for another.
 */
#include "game/combat/PoolCopies.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {

// pool serves only to name the source of the error. A count of zero or less gives an empty list,
// and a failed copy ends the loop with those made so far.
std::vector<engine::Handle<engine::GameObject>> MakePoolCopies(
    const engine::AssetRef<engine::Template>& objectToPool, int count, engine::GameObject& parent,
    bool atOrigin, const engine::Component& pool) {
    std::vector<engine::Handle<engine::GameObject>> copies;
    if (!objectToPool) {
        engine::Log::Error(fmt::format("{} '{}' has no objectToPool", pool.typeName(), pool.name()),
                           pool.id());
        return copies;
    }
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy = engine::Instantiate(*objectToPool, &parent);
        if (!copy) break;
        if (atOrigin) copy->transform().SetLocalPosition(glm::vec3(0.0f));
        copy->SetActive(false);
        copies.push_back(copy);
    }
    return copies;
}

engine::GameObject* FirstInactiveCopy(const std::vector<engine::Handle<engine::GameObject>>& copies,
                                      int amount) {
    int end = std::min(amount, static_cast<int>(copies.size()));
    for (int i = 0; i < end; ++i) {
        engine::GameObject* copy = copies[i].Get();
        // A destroyed copy is passed over, and one under an inactive parent counts as free.
        if (copy && !copy->activeInHierarchy()) return copy;
    }
    return nullptr;
}

}  // namespace game
