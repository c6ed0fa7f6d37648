/*
 * Builds a named set of clips from one JSON object and registers the loader through which the
 * asset database gets such sets from files. Parse gives back a whole set or null, since one faulty
 * clip fails the lot.
 */
#include "engine/anim/animation_clip_set.h"

#include <fmt/format.h>

#include "engine/core/assets.h"

namespace engine {

std::shared_ptr<const AnimationClipSet> AnimationClipSet::Parse(JsonValue doc, std::string* error) {
    if (!doc.is_object()) {
        *error = "a clip set must be an object of clips by name";
        return nullptr;
    }
    auto set = std::make_shared<AnimationClipSet>();
    for (JsonValue body : doc) {
        std::string name(body.key());
        std::string why;
        AnimationClip clip;
        // A JSON text can repeat a name, and Find would reach only the first of the two.
        if (set->Find(name)) {
            why = "is given twice";
        } else {
            AnimationClip::Parse(body, clip, &why);
        }
        if (!why.empty()) {
            *error = fmt::format("clip \"{}\": {}", name, why);
            return nullptr;
        }
        set->clips_.emplace_back(std::move(name), std::move(clip));
    }
    return set;
}

// Searches in file order. The pointer leads into this set, so it is valid only while the set
// lives.
const AnimationClip* AnimationClipSet::Find(std::string_view name) const {
    for (const auto& [key, clip] : clips_) {
        if (key == name) return &clip;
    }
    return nullptr;
}

// Nothing here reads the flag: its initialiser is what runs the registration, during static
// initialisation.
[[maybe_unused]] static const bool grimble_clip_set_kind_registered = [] {
    AssetDatabase::RegisterKind<AnimationClipSet>(
        AnimationClipSet::kAssetKind,
        [](const AssetEntry& entry, std::string* error) -> std::shared_ptr<const AnimationClipSet> {
            std::shared_ptr<const JsonTree> doc = ReadJsonFile(entry.file, error);
            if (!doc) return nullptr;
            std::string why;
            auto set = AnimationClipSet::Parse(doc->root(), &why);
            if (!set) *error = fmt::format("clips {}: {}", entry.file.string(), why);
            return set;
        });
    return true;
}();

}  // namespace engine
