// The power-up catalogue: a data asset of kind "consumableDatabase" listing the power-up
// templates, {"consumbales": [{"asset": "Magnet"}, ...]}. Load fills a process-wide index from
// kind to template once, from the first database loaded; later loads change nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/assets.h"
#include "game/content/Consumable.h"

namespace game {

class ConsumableDatabase {
  public:
    static constexpr const char* kAssetKind = "consumableDatabase";
    static void Reflect(engine::RecordBuilder<ConsumableDatabase>& r) {
        r.Field("consumbales", &ConsumableDatabase::consumbales);
    }

    std::vector<engine::AssetRef<engine::Template>> consumbales;  // each kind at most once

    void Load() const;  // indexes consumbales by kind, unless an index exists already
    // The template's power-up of that kind; null when there is none (NONE included).
    static const Consumable* GetConsumbale(ConsumableType type);
    // The template to make a power-up of that kind from; null when there is none.
    static std::shared_ptr<const engine::Template> GetTemplate(ConsumableType type);
};

// Forgets the index, so that a test starts from a new process's state.
void DropConsumableDatabaseForTesting();

}  // namespace game
