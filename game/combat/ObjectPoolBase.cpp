/*
 * Fills a fixed list once and lends copies by looking for an inactive one. Lending marks nothing:
 * two calls without activating the first result return the same copy.
 */
#include "game/combat/ObjectPoolBase.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {

void ObjectPoolBase::MakeCopies(engine::GameObject& parent, bool atOrigin) {
    pooledObjects.clear();
    if (!objectToPool) {
        engine::Log::Error(fmt::format("{} '{}' has no objectToPool", typeName(), name()), id());
        return;
    }
    for (int i = 0; i < amountToPool; ++i) {
        engine::GameObject* copy = engine::Instantiate(*objectToPool, &parent);
        // A failed copy ends the loop, leaving a shorter pool.
        if (!copy) break;
        if (atOrigin) copy->transform().SetLocalPosition(glm::vec3(0.0f));
        copy->SetActive(false);
        pooledObjects.push_back(copy);
    }
}

engine::GameObject* ObjectPoolBase::GetPooledObject() {
    // Bounded by both numbers: if 10 were wanted and 7 made, only 7 are searched.
    int end = std::min(amountToPool, static_cast<int>(pooledObjects.size()));
    for (int i = 0; i < end; ++i) {
        engine::GameObject* copy = pooledObjects[i].Get();
        if (copy && !copy->activeInHierarchy()) return copy;
    }
    return nullptr;
}

}  // namespace game
