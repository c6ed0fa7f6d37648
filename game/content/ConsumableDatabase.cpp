/*
 * Loads the power-up list as a data asset and answers lookups by kind. Load goes through the
 * listed templates once and fills s_Index, which all databases share; GetConsumbale and
 * GetTemplate both read it through Find. Before the first Load, each lookup gives null.
 */
#include "game/content/ConsumableDatabase.h"

#include <map>
#include <optional>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_file.h"

namespace game {
namespace {

// The constant exists for its initialiser, which registers the reader of this asset kind during
// static initialisation. The reader gives null when the file cannot be read or its fields cannot
// be decoded.
[[maybe_unused]] const bool kKindRegistered = [] {
    engine::AssetDatabase::RegisterKind<ConsumableDatabase>(
        ConsumableDatabase::kAssetKind,
        [](const engine::AssetEntry& entry,
           std::string* error) -> std::shared_ptr<const ConsumableDatabase> {
            std::shared_ptr<const engine::JsonTree> doc = engine::ReadJsonFile(entry.file, error);
            if (!doc) return nullptr;
            auto database = std::make_shared<ConsumableDatabase>();
            engine::DecodeContext ctx(nullptr);
            if (!engine::DecodeFields(doc->root(),
                                      engine::RecordInfoOf<ConsumableDatabase>().fields,
                                      database.get(), ctx)) {
                *error = fmt::format("{}: {}", entry.file.string(), ctx.error);
                return nullptr;
            }
            return database;
        });
    return true;
}();

// The loader owns the templates; an index that outlives them reads as empty.
struct Indexed {
    // consumable points into this template's prototype, so it may be followed only while asset has
    // not expired.
    std::weak_ptr<const engine::Template> asset;
    const Consumable* consumable;
};
std::optional<std::map<ConsumableType, Indexed>> s_Index;

const Indexed* Find(ConsumableType type) {
    if (!s_Index) return nullptr;
    auto it = s_Index->find(type);
    return it == s_Index->end() || it->second.asset.expired() ? nullptr : &it->second;
}

}  // namespace

void ConsumableDatabase::Load() const {
    if (s_Index) return;
    // From here on the index counts as made, even if no entry is accepted, so a later Load returns
    // at once.
    s_Index.emplace();
    for (const engine::AssetRef<engine::Template>& ref : consumbales) {
        std::string error;
        std::shared_ptr<const engine::Template> tmpl =
            ref ? engine::GetAssets().Load<engine::Template>(ref.key(), &error) : nullptr;
        engine::GameObject* prototype = tmpl ? tmpl->prototype() : nullptr;
        const Consumable* consumable = prototype ? prototype->GetComponent<Consumable>() : nullptr;
        if (!consumable) {
            engine::Log::Warning(fmt::format(
                "The power-up catalogue lists '{}', which is no power-up template", ref.key()));
            continue;
        }
        // emplace leaves an existing entry alone: if two templates both report COIN_MAG, the first
        // listed stays and the second only causes the warning.
        if (!s_Index->emplace(consumable->GetConsumableType(), Indexed{tmpl, consumable}).second) {
            engine::Log::Warning(
                fmt::format("The power-up catalogue lists a second {}; '{}' is left out",
                            consumable->GetConsumableName(), ref.key()));
        }
    }
}

const Consumable* ConsumableDatabase::GetConsumbale(ConsumableType type) {
    const Indexed* found = Find(type);
    return found ? found->consumable : nullptr;
}

std::shared_ptr<const engine::Template> ConsumableDatabase::GetTemplate(ConsumableType type) {
    const Indexed* found = Find(type);
    // The lock gives the caller a share in the template, which keeps it alive while in use; the
    // plain pointer from GetConsumbale does not.
    return found ? found->asset.lock() : nullptr;
}

void DropConsumableDatabaseForTesting() {
    s_Index.reset();
}

}  // namespace game
