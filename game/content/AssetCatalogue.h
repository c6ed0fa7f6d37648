// Items found on templates of the asset loader, indexed by name in the order they arrived.
// The loader owns the templates: an entry whose template has gone reads as absent, so a
// catalogue that outlives its engine never hands out a dangling item.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/assets.h"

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

}  // namespace game
