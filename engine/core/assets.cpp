/*
 * Keeps the list of content files, loads them on demand and turns templates into live objects.
 * LoadManifest fills the entries and their key index; LoadAny finds an entry, runs the loader
 * registered for its kind and caches the result as an untyped pointer. MakeInstance builds a
 * template's document into a tree, attaches it to a scene and wakes it. InstantiateAsync and
 * LoadAssetsAsync only queue requests, which Pump carries out in a later frame. The table of kinds
 * is shared by the whole process and must be filled before a manifest is read.
 */
#include "engine/core/assets.h"

#include "engine/core/engine.h"
#include "engine/core/json_fields.h"
#include "engine/core/log.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// The constant exists for its initializer, which registers the kind during static initialization;
// its value is not read.
[[maybe_unused]] const bool kTemplateKindRegistered = [] {
    AssetDatabase::RegisterKind<Template>(
        Template::kAssetKind,
        [](const AssetEntry& entry, std::string* error) -> std::shared_ptr<const Template> {
            std::shared_ptr<const JsonTree> doc = ReadJsonFile(entry.file, error);
            if (!doc) return nullptr;
            // Only the outer shape is checked here. The tree under "object" is first built by
            // prototype() or MakeInstance, so a mistake inside it shows up there.
            if (!doc->root()["object"].is_object()) {
                *error = entry.file.string() + ": a template holds {\"object\": {...}}";
                return nullptr;
            }
            return std::make_shared<Template>(entry.key, entry.file, doc);
        });
    return true;
}();

}  // namespace

// Lexical: a link placed inside the content folder is the folder's own choice.
std::optional<std::filesystem::path> ResolveContentPath(const std::filesystem::path& folder,
                                                        std::string_view relative,
                                                        std::string* error) {
    std::filesystem::path path(relative);
    std::filesystem::path normal = path.lexically_normal();
    // Normalizing a relative path leaves ".." only at its front, so the first component decides.
    // "a/../b.json" becomes "b.json" and passes; "a/../../b.json" becomes "../b.json" and is
    // refused.
    bool climbs = !normal.empty() && *normal.begin() == "..";
    // Joining with an absolute path would discard the folder, so such paths must be refused before
    // the join below.
    if (relative.empty() || path.is_absolute() || path.has_root_name() || climbs) {
        *error = "the file " + Quoted(relative) + " is not inside the content folder";
        return std::nullopt;
    }
    return folder / normal;
}

Template::Template(std::string key, std::filesystem::path file, std::shared_ptr<const JsonTree> doc)
    : key_(std::move(key)), file_(std::move(file)), document_(std::move(doc)) {}

Template::~Template() = default;

// Built on the first call and kept; the template owns the object it returns. A failed build stores
// nothing, so the next call tries, and logs, again.
GameObject* Template::prototype() const {
    if (!prototype_) {
        std::string error;
        std::optional<BuiltTree> tree =
            SceneBuilder::FromDocument(document_->root(), file_.string(), &error);
        if (!tree) {
            Log::Error(error);
            return nullptr;
        }
        prototype_ = std::move(tree->roots.front());
    }
    return prototype_.get();
}

// A function-local static is created on first use, so registrations in other source files can run
// before main in any order.
std::unordered_map<std::string, AssetDatabase::Kind>& AssetDatabase::Kinds() {
    static std::unordered_map<std::string, Kind> kinds;
    return kinds;
}

// Everything is parsed into locals and moved into the members only once the whole manifest has
// passed. An early return therefore leaves the members as they were.
bool AssetDatabase::LoadManifest(const std::filesystem::path& contentFolder, std::string* error) {
    std::filesystem::path file = contentFolder / "manifest.json";
    std::shared_ptr<const JsonTree> tree = ReadJsonFile(file, error);
    if (!tree) return false;
    JsonValue doc = tree->root();
    auto fail = [&](const std::string& why) {
        *error = file.string() + ": " + why;
        return false;
    };
    if (!doc["scenes"].is_array()) {
        return fail("expected {\"scenes\": [...], \"assets\": [...]}");
    }
    std::vector<BuildEntry> scenes;
    for (JsonValue s : doc["scenes"]) {
        if (!s["name"].is_string() || !s["file"].is_string()) {
            return fail("every scene needs a \"name\" and a \"file\"");
        }
        std::string why;
        auto path = ResolveContentPath(contentFolder, s["file"].get<std::string>(), &why);
        if (!path) return fail(why);
        scenes.push_back({s["name"].get<std::string>(), *path});
    }
    std::vector<AssetEntry> entries;
    // A manifest without "assets" is accepted, while "scenes" is required.
    if (doc["assets"].exists() && !doc["assets"].is_array())
        return fail("\"assets\" must be a list");
    for (JsonValue a : doc["assets"]) {
        if (!a["key"].is_string() || !a["kind"].is_string() || !a["file"].is_string()) {
            return fail("every asset needs a \"key\", a \"kind\" and a \"file\"");
        }
        std::string why;
        auto path = ResolveContentPath(contentFolder, a["file"].get<std::string>(), &why);
        if (!path) return fail(why);
        AssetEntry entry{a["key"].get<std::string>(), a["kind"].get<std::string>(), *path, {}};
        if (!ReadField(a, "labels", entry.labels, nullptr)) {
            return fail("the labels of " + Quoted(entry.key) + " must be a list of strings");
        }
        // Kinds are checked now rather than at load, so a kind registered after this call comes
        // too late for the manifest.
        if (!IsKnownKind(entry.kind))
            return fail(Quoted(entry.key) + " has an unknown kind " + Quoted(entry.kind));
        entries.push_back(std::move(entry));
    }
    scenes_ = std::move(scenes);
    // byKey_ holds positions in entries_, so the two are cleared together. The cache goes too, or
    // an old asset would answer for a new entry with the same key.
    entries_.clear();
    byKey_.clear();
    cache_.clear();
    for (AssetEntry& e : entries) AddEntry(std::move(e));
    return true;
}

// A key that is already present is replaced in its old position, so the other indexes stay right
// and the last duplicate in a manifest wins.
void AssetDatabase::AddEntry(AssetEntry entry) {
    auto it = byKey_.find(entry.key);
    if (it != byKey_.end()) {
        // Makes the next load read the new entry's file. Holders of the old asset keep it through
        // their shared pointer.
        cache_.erase(entry.key);
        entries_[it->second] = std::move(entry);
        return;
    }
    // The size before the push is the new entry's index: with two entries stored, the third gets
    // 2. The key must be read before entry is moved from.
    byKey_[entry.key] = entries_.size();
    entries_.push_back(std::move(entry));
}

// The pointer reaches into entries_, so a LoadManifest, or an AddEntry that makes the vector grow,
// invalidates it.
const AssetEntry* AssetDatabase::Find(std::string_view key) const {
    auto it = byKey_.find(std::string(key));
    return it == byKey_.end() ? nullptr : &entries_[it->second];
}

std::vector<const AssetEntry*> AssetDatabase::WithLabel(std::string_view label) const {
    std::vector<const AssetEntry*> out;
    for (const AssetEntry& e : entries_) {
        if (std::find(e.labels.begin(), e.labels.end(), label) != e.labels.end()) out.push_back(&e);
    }
    return out;
}

// An unregistered kind gives typeid(void), so callers can compare the result without a separate
// check.
std::type_index AssetDatabase::TypeOfKind(const std::string& kind) const {
    auto it = Kinds().find(kind);
    return it == Kinds().end() ? std::type_index(typeid(void)) : it->second.type;
}

std::shared_ptr<const void> AssetDatabase::LoadAny(std::string_view key, std::type_index type,
                                                   std::string* error) {
    const AssetEntry* entry = Find(key);
    if (!entry) {
        *error = "no asset has the key " + Quoted(key);
        return nullptr;
    }
    auto kind = Kinds().find(entry->kind);
    // The type is compared before the cache is consulted, because Load casts the untyped pointer
    // to T with no check of its own.
    if (kind == Kinds().end() || kind->second.type != type) {
        *error =
            "the asset '" + entry->key + "' is a " + entry->kind + ", not what the field takes";
        return nullptr;
    }
    auto cached = cache_.find(entry->key);
    if (cached != cache_.end()) return cached->second;
    std::shared_ptr<const void> asset = kind->second.load(*entry, error);
    // Failures are not cached, so a later request for the key tries the file again.
    if (asset) cache_[entry->key] = asset;
    return asset;
}

// An unknown key returns false whatever the kind, so a misspelt name in a scene remains an error.
bool AssetDatabase::SkipUnreadable(std::string_view key, const std::string& error) const {
    const AssetEntry* entry = Find(key);
    if (!entry) return false;
    auto kind = Kinds().find(entry->kind);
    if (kind == Kinds().end() || !kind->second.mayBeMissed) return false;
    Log::Warning(error + "; left out");
    return true;
}

AssetDatabase& GetAssets() {
    return GetEngine().assets();
}

namespace {

// Passed by pointer to MakeInstance, where null means that the template's own placement is kept.
struct Placement {
    glm::vec3 position;
    glm::quat rotation;
};

// Built detached and placed before it wakes, so Awake sees its final place.
GameObject* MakeInstance(const Template& tmpl, GameObject* parent, const Placement* placement) {
    std::string error;
    std::optional<BuiltTree> tree =
        SceneBuilder::FromDocument(tmpl.document(), tmpl.file().string(), &error);
    if (!tree) {
        Log::Error(error);
        return nullptr;
    }
    SceneManager& scenes = GetEngine().scenes();
    std::unique_ptr<GameObject> root = std::move(tree->roots.front());
    GameObject* raw = root.get();
    // An instance joins its parent's scene, or the active one without a parent. If that gives no
    // scene, an active one is ensured.
    Scene* scene = parent ? parent->scene() : scenes.activeScene();
    if (!scene) scene = &scenes.EnsureActiveScene();
    scenes.AttachRoot(std::move(root), *scene);
    if (parent) raw->SetParent(parent, false);
    // Set after parenting, because the placement is in world space and the parent's own transform
    // affects where the object ends up.
    if (placement)
        raw->transform().SetPositionAndRotation(placement->position, placement->rotation);
    GetEngine().world().Activate({raw});
    return raw;
}

}  // namespace

GameObject* Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation,
                        GameObject* parent) {
    Placement placement{position, rotation};
    return MakeInstance(tmpl, parent, &placement);
}

GameObject* Instantiate(const Template& tmpl, GameObject* parent) {
    return MakeInstance(tmpl, parent, nullptr);
}

InstantiateOp AssetLoader::InstantiateAsync(std::string key, glm::vec3 position, glm::quat rotation,
                                            GameObject* parent) {
    auto request = std::make_shared<InstantiateRequest>();
    request->key_ = std::move(key);
    request->position_ = position;
    request->rotation_ = rotation;
    request->parent_ = parent;
    // A handle to a destroyed parent and one that never had a parent both read as null. This flag
    // lets Pump tell them apart.
    request->hasParent_ = parent != nullptr;
    request->askedInFrame_ = GetTime().frameCount();  // physics steps ask before the pump
    instantiations_.push_back(request);
    return request;
}

AsyncOp AssetLoader::LoadAssetsAsync(std::string_view label,
                                     std::function<void(const LoadedAsset&)> perAsset) {
    auto op = std::make_shared<AsyncOperation>();
    // The matching entries are fixed now, so assets added later are not picked up. A label that
    // matches nothing still completes through Pump.
    labels_.push_back(
        {database_.WithLabel(label), 0, std::move(perAsset), op, GetTime().frameCount()});
    return op;
}

bool AssetLoader::ReleaseInstance(GameObject* instance) {
    // Erasing the id is also the test of ownership, so a second release of the same instance
    // returns false.
    if (!instance || instances_.erase(instance->id()) == 0) return false;
    GetEngine().world().MarkForDestroy(*instance);
    return true;
}

void AssetLoader::Pump(int64_t frame) {
    std::vector<InstantiateOp> due;
    // Due requests are moved out first, since waking an instance or completing a request may run
    // code that queues more. One asked in frame 10 is left by Pump(10) and taken by Pump(11).
    std::erase_if(instantiations_, [&](const InstantiateOp& r) {
        if (r->askedInFrame_ >= frame) return false;
        due.push_back(r);
        return true;
    });
    for (const InstantiateOp& r : due) {
        std::string error;
        auto tmpl = database_.Load<Template>(r->key_, &error);
        GameObject* parent = r->parent_.Get();
        // A parent destroyed while the request waited leaves nothing to attach to.
        if (tmpl && !(r->hasParent_ && !parent)) {
            if (GameObject* object = Instantiate(*tmpl, r->position_, r->rotation_, parent)) {
                instances_.insert(object->id());
                r->result_ = object;
            }
        }
        // Reached on failure too, with result() null, so whoever waits is not left hanging.
        r->Complete();
    }
    // Callbacks may ask for more loads: index, never hold a reference across a call.
    size_t count = labels_.size();
    // The count is taken before the loop, so loads queued by callbacks wait for a later pump.
    // Finished loads are erased only afterwards, which keeps the indexes valid.
    for (size_t i = 0; i < count; ++i) {
        if (labels_[i].askedInFrame >= frame) continue;
        if (labels_[i].next < labels_[i].entries.size()) {
            const AssetEntry* entry = labels_[i].entries[labels_[i].next++];
            std::function<void(const LoadedAsset&)> perAsset = labels_[i].perAsset;
            std::string error;
            std::shared_ptr<const void> asset =
                database_.LoadAny(entry->key, database_.TypeOfKind(entry->kind), &error);
            if (!asset) Log::Warning(error);
            // A failed asset is still reported, with a null pointer, so the callback must check
            // it.
            if (perAsset) perAsset(LoadedAsset{entry, asset});
        }
        // Tested right after the load, so the last asset and the completion share a frame. Three
        // assets asked for in frame 10 load in 11, 12 and 13, and the operation completes in 13.
        if (labels_[i].next >= labels_[i].entries.size()) {
            AsyncOp op = labels_[i].op;
            op->Complete();
        }
    }
    std::erase_if(labels_, [](const LabelLoad& l) { return l.op->isDone(); });
}

}  // namespace engine
