#include "game/content/AssetCatalogue.h"

#include <utility>

namespace game {

engine::Routine LoadLabelledAssets(bool skip, std::string label,
                                   std::function<void(const engine::LoadedAsset&)> add,
                                   bool& loaded) {
    if (skip) co_return;
    engine::AsyncOp load = engine::GetLoader().LoadAssetsAsync(std::move(label), std::move(add));
    co_await load;
    loaded = true;
}

}  // namespace game
