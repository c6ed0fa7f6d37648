/*
 * Waits for a catalogue's load; loaded stays untouched when start() gives none.
 */
#include "game/content/AssetCatalogue.h"

namespace game {

engine::Routine RunCatalogueLoad(std::function<std::optional<engine::AsyncOp>()> start,
                                 bool& loaded) {
    std::optional<engine::AsyncOp> load = start();
    if (!load) co_return;
    co_await *load;
    loaded = true;
}

}  // namespace game
