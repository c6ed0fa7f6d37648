// What the three object pools share: making the inactive copies, and finding a free one.
#pragma once

#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object.h"

namespace game {

// count inactive copies of objectToPool under parent, in creation order; atOrigin puts each
// at the parent's origin, else where the template places it. A missing template logs an
// error about pool and makes none.
std::vector<engine::Handle<engine::GameObject>> MakePoolCopies(
    const engine::AssetRef<engine::Template>& objectToPool, int count, engine::GameObject& parent,
    bool atOrigin, const engine::Component& pool);

// The first of the first amount copies that is inactive in the scene; null when all are busy.
engine::GameObject* FirstInactiveCopy(const std::vector<engine::Handle<engine::GameObject>>& copies,
                                      int amount);

}  // namespace game
