// Assets: the manifest of content/, asset kinds, templates, and the asynchronous loader.
//
// content/manifest.json lists the build list and every asset with its key, kind, file and
// labels:
//   {"scenes": [{"name": "start", "file": "scenes/start.json"}, ...],
//    "assets": [{"key": "Boy", "kind": "template", "file": "templates/boy.json",
//                "labels": ["characters"]}, ...]}
// Kinds are registered by the servers that understand them (the core registers
// "template"); a manifest naming an unknown kind fails to load.
//
// The asynchronous loader completes every request in a later frame, never inside the call:
// the engine pumps it once a frame, before the updates. An unknown key completes with no
// object; the caller says what that means.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/async_operation.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace engine {

struct AssetEntry {
    std::string key;
    std::string kind;
    std::filesystem::path file;  // absolute
    std::vector<std::string> labels;
};

// A template file: one object tree from which instances are made.
class Template {
  public:
    static constexpr const char* kAssetKind = "template";
    Template(std::string key, std::filesystem::path file, std::shared_ptr<const JsonTree> doc);
    ~Template();

    const std::string& key() const { return key_; }
    const std::filesystem::path& file() const { return file_; }
    JsonValue document() const { return document_->root(); }  // {"object": {...}}
    JsonValue root() const { return document()["object"]; }   // the object tree
    // A detached copy of the tree, in no scene and never awake: lets code read the fields
    // of a template's components (a character's name) without making an instance.
    GameObject* prototype() const;

  private:
    std::string key_;
    std::filesystem::path file_;
    std::shared_ptr<const JsonTree> document_;
    mutable std::unique_ptr<GameObject> prototype_;
};

// The file a content entry names, inside folder: nullopt with *error for an absolute path or
// one that climbs out with "..".
std::optional<std::filesystem::path> ResolveContentPath(const std::filesystem::path& folder,
                                                        std::string_view relative,
                                                        std::string* error);

using AssetLoaderFn =
    std::function<std::shared_ptr<const void>(const AssetEntry& entry, std::string* error)>;

class AssetDatabase {
  public:
    // Registers an asset kind with the type it loads into. Later registrations replace. An
    // asset of a kind that may be missed (a sound) that cannot be read is left out of the
    // scene that names it, with a warning; any other stops the scene.
    template <class T>
    static void RegisterKind(
        const std::string& kind,
        std::function<std::shared_ptr<const T>(const AssetEntry&, std::string*)> load,
        bool mayBeMissed = false) {
        Kinds()[kind] = {typeid(T),
                         [load](const AssetEntry& e, std::string* err) {
                             return std::shared_ptr<const void>(load(e, err));
                         },
                         mayBeMissed};
    }
    static bool IsKnownKind(const std::string& kind) { return Kinds().count(kind) > 0; }

    // Reads content/manifest.json; on failure keeps nothing and says why.
    bool LoadManifest(const std::filesystem::path& contentFolder, std::string* error);
    const std::vector<BuildEntry>& scenes() const { return scenes_; }
    const AssetEntry* Find(std::string_view key) const;
    std::vector<const AssetEntry*> WithLabel(std::string_view label) const;  // manifest order
    void AddEntry(AssetEntry entry);                                         // for tools and tests

    // Loads (once, then cached) the asset under key as a T; null with a reason otherwise.
    template <class T>
    std::shared_ptr<const T> Load(std::string_view key, std::string* error) {
        std::shared_ptr<const void> any = LoadAny(key, typeid(T), error);
        return std::static_pointer_cast<const T>(any);
    }
    std::shared_ptr<const void> LoadAny(std::string_view key, std::type_index type,
                                        std::string* error);
    std::type_index TypeOfKind(const std::string& kind) const;
    // True, after a warning, when the asset under key failed to load and its kind may be
    // missed; error is why it failed.
    bool SkipUnreadable(std::string_view key, const std::string& error) const;

  private:
    struct Kind {
        std::type_index type = typeid(void);
        AssetLoaderFn load;
        bool mayBeMissed = false;
    };
    static std::unordered_map<std::string, Kind>& Kinds();

    std::vector<BuildEntry> scenes_;
    std::vector<AssetEntry> entries_;
    std::unordered_map<std::string, size_t> byKey_;
    std::unordered_map<std::string, std::shared_ptr<const void>> cache_;
};

// A field that names an asset: {"asset": "key"} or null in a file.
template <class T>
class AssetRef {
  public:
    AssetRef() = default;
    AssetRef(std::string key, std::shared_ptr<const T> asset)
        : key_(std::move(key)), asset_(std::move(asset)) {}
    const T* Get() const { return asset_.get(); }
    const T* operator->() const { return asset_.get(); }
    const T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    const std::string& key() const { return key_; }

  private:
    std::string key_;
    std::shared_ptr<const T> asset_;
};

AssetDatabase& GetAssets();

template <class T>
struct FieldCodec<AssetRef<T>> {
    static bool Decode(JsonValue v, AssetRef<T>& out, DecodeContext& ctx) {
        if (v.is_null()) {
            out = {};
            return true;
        }
        if (!v.is_object() || v.size() != 1 || !v.contains("asset") || !v["asset"].is_string()) {
            return ctx.Fail("expected an asset {\"asset\": \"key\"} or null, found " +
                            DescribeJson(v));
        }
        std::string key = v["asset"].get<std::string>();
        std::string error;
        std::shared_ptr<const T> asset = GetAssets().Load<T>(key, &error);
        if (!asset && GetAssets().SkipUnreadable(key, error)) {
            out = AssetRef<T>(std::move(key), nullptr);
            return true;
        }
        if (!asset) return ctx.Fail(error);
        out = AssetRef<T>(std::move(key), std::move(asset));
        return true;
    }
};

// Makes an instance of a template, awake and enabled at once, at a world placement,
// under parent or as a root of the active scene.
GameObject* Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation,
                        GameObject* parent = nullptr);
GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);  // its own placement

// ---- The asynchronous loader -----------------------------------------------------------

class InstantiateRequest : public AsyncOperation {
  public:
    const std::string& key() const { return key_; }
    GameObject* result() const { return result_.Get(); }  // null: unknown key, or gone

  private:
    friend class AssetLoader;
    std::string key_;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1, 0, 0, 0};
    Handle<GameObject> parent_;
    bool hasParent_ = false;
    Handle<GameObject> result_;
    int64_t askedInFrame_ = 0;
};
using InstantiateOp = std::shared_ptr<InstantiateRequest>;

struct LoadedAsset {
    const AssetEntry* entry;
    std::shared_ptr<const void> asset;
    template <class T>
    const T* As() const;  // null when the asset is not a T
};

class AssetLoader {
  public:
    explicit AssetLoader(AssetDatabase& database) : database_(database) {}

    // Makes an instance of the template under key in a later frame.
    InstantiateOp InstantiateAsync(std::string key, glm::vec3 position, glm::quat rotation,
                                   GameObject* parent = nullptr);
    // Loads every asset labelled label, one a frame from the next frame on, calling
    // perAsset for each; the operation completes after the last one.
    AsyncOp LoadAssetsAsync(std::string_view label,
                            std::function<void(const LoadedAsset&)> perAsset);
    // Destroys an instance this loader made and returns true; anything else: false, no effect.
    bool ReleaseInstance(GameObject* instance);

    void Pump(int64_t frame);  // the engine, once a frame
    int pendingCount() const { return static_cast<int>(instantiations_.size() + labels_.size()); }

  private:
    struct LabelLoad {
        std::vector<const AssetEntry*> entries;
        size_t next = 0;
        std::function<void(const LoadedAsset&)> perAsset;
        AsyncOp op;
        int64_t askedInFrame;
    };
    AssetDatabase& database_;
    std::vector<InstantiateOp> instantiations_;
    std::vector<LabelLoad> labels_;
    std::unordered_set<ObjectId> instances_;
};

template <class T>
const T* LoadedAsset::As() const {
    if (!entry || GetAssets().TypeOfKind(entry->kind) != std::type_index(typeid(T))) return nullptr;
    return static_cast<const T*>(asset.get());
}

}  // namespace engine
