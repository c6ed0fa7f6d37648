// Items found on templates of the asset loader, indexed by name in the order they arrived.
// The loader owns the templates: an entry whose template has gone reads as absent, so a
// catalogue that outlives its engine never hands out a dangling item.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace game {

template <class T>
class AssetCatalogue {
  public:
    // Adds item (a component of asset's prototype) under name; false when the name is taken.
    bool Add(std::string name, const std::shared_ptr<const engine::Template>& asset,
             const T& item) {
        if (Contains(name)) return false;
        entries_.push_back({std::move(name), asset, &item});
        return true;
    }

    const T* Find(std::string_view name) const {  // null when absent or its template is gone
        for (const Entry& e : entries_) {
            if (e.name == name) return e.Get();
        }
        return nullptr;
    }

    bool Contains(std::string_view name) const {  // the name is taken, live or not
        for (const Entry& e : entries_) {
            if (e.name == name) return true;
        }
        return false;
    }

    std::vector<const T*> Items() const {  // the live items, in the order they arrived
        std::vector<const T*> out;
        for (const Entry& e : entries_) {
            if (const T* item = e.Get()) out.push_back(item);
        }
        return out;
    }

    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::string name;
        std::weak_ptr<const engine::Template> asset;
        const T* item;
        const T* Get() const { return asset.expired() ? nullptr : item; }
    };
    std::vector<Entry> entries_;
};

// How a catalogue of one label is filled: its items are the components of type T on the
// templates' prototypes, named by their field name. A template without a T is left out with a
// warning; of two items with one name the first stays, the later one is left out with a
// warning when plural names the items, else quietly.
template <class T>
struct CatalogueSource {
    const char* label;
    const char* typeName;  // "Character", for the warnings
    std::string T::*name;
    const char* plural;  // "characters", or null
};

template <class T>
void AddToCatalogue(const engine::LoadedAsset& loaded, const CatalogueSource<T>& source,
                    AssetCatalogue<T>& catalogue) {
    const engine::Template* tmpl = loaded.As<engine::Template>();
    engine::GameObject* prototype = tmpl ? tmpl->prototype() : nullptr;
    const T* item = prototype ? prototype->GetComponent<T>() : nullptr;
    if (!item) {
        engine::Log::Warning(fmt::format("The asset {} has no {}; it is not in the catalogue",
                                         loaded.entry->key, source.typeName));
        return;
    }
    auto asset = std::static_pointer_cast<const engine::Template>(loaded.asset);
    if (!catalogue.Add(item->*source.name, asset, *item) && source.plural) {
        engine::Log::Warning(fmt::format("Two {} are named {}; the asset {} is left out",
                                         source.plural, item->*source.name, loaded.entry->key));
    }
}

// Waits for the load start() begins, then sets loaded; ends at once when start() gives none.
// Not a template: clang cannot place the parts of a coroutine that is one.
engine::Routine RunCatalogueLoad(std::function<std::optional<engine::AsyncOp>()> start,
                                 bool& loaded);

// Creates catalogue and fills it one asset a frame, then sets loaded; ends at once when a load
// has already started, running or done. Both live as long as the process (static members).
template <class T>
engine::Routine LoadCatalogue(const CatalogueSource<T>& source,
                              std::optional<AssetCatalogue<T>>& catalogue, bool& loaded) {
    auto start = [&source, &catalogue]() -> std::optional<engine::AsyncOp> {
        if (catalogue) return std::nullopt;
        catalogue.emplace();
        return engine::GetLoader().LoadAssetsAsync(
            source.label, [&source, &catalogue](const engine::LoadedAsset& asset) {
                if (catalogue) AddToCatalogue(asset, source, *catalogue);
            });
    };
    return RunCatalogueLoad(start, loaded);
}

}  // namespace game
