/*
 * Loads, unloads and searches scenes, each of which owns a list of root objects. Requested loads
 * and unloads are queued with an AsyncOp and carried out by ProcessPending, unloads first, while
 * LoadNow builds at once. Build reads a scene from its file, attaches and activates its objects
 * and then calls the listeners. The survivors_ scene is held outside scenes_, so a Single load
 * leaves its objects alone. A scene marked as unloading stays in memory until its turn but is
 * skipped by the lookups here.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Compares without regard to case. The casts matter because std::tolower is undefined for negative
// char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Gives failed requests an operation that is already complete, so a routine awaiting it goes on
// instead of waiting forever.
AsyncOp DoneOperation() {
    auto op = std::make_shared<AsyncOperation>();
    op->Complete();
    return op;
}

}  // namespace

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& r : roots_) roots.push_back(r.get());
    return roots;
}

SceneManager::SceneManager(World& world) : world_(world), survivors_(std::make_unique<Scene>()) {
    survivors_->name_ = "DontDestroyOnLoad";
}

SceneManager::~SceneManager() = default;

void SceneManager::SetBuildList(std::vector<BuildEntry> entries) {
    buildList_ = std::move(entries);
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i) {
        // If two entries share a name, the first one wins.
        if (SameName(buildList_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

AsyncOp SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error(fmt::format("Scene '{}' is not in the build list", name));
        return DoneOperation();
    }
    return LoadScene(index, mode);
}

AsyncOp SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error(fmt::format("Scene build index {} is out of range (the build list has {})",
                               buildIndex, sceneCountInBuildSettings()));
        return DoneOperation();
    }
    auto op = std::make_shared<AsyncOperation>();
    // Only the request is stored; the file is not read until ProcessPending.
    pendingLoads_.push_back({buildIndex, mode, op});
    return op;
}

AsyncOp SceneManager::UnloadSceneAsync(Scene* scene) {
    // Refuses null, a scene whose unload was already asked for, and the survivors, which must
    // outlive scene changes.
    if (!scene || scene->unloading_ || scene == survivors_.get()) {
        Log::Error("Unload refused: the scene is not loaded");
        return nullptr;
    }
    MarkAllTreesChanged();
    scene->unloading_ = true;  // its objects leave the game now, and go at a later frame end
    // The unloading flag is set beforehand, so a lookup made during deactivation no longer finds
    // this scene.
    world_.Deactivate(scene->rootObjects());
    if (active_ == scene) {
        active_ = nullptr;
        // The first scene not being unloaded takes over as active; if there is none, active_ stays
        // null until a scene is built, set or made by EnsureActiveScene.
        for (auto& s : scenes_) {
            if (!s->unloading_) {
                active_ = s.get();
                break;
            }
        }
    }
    auto op = std::make_shared<AsyncOperation>();
    pendingUnloads_.push_back({scene, currentFrame_, op});
    return op;
}

AsyncOp SceneManager::UnloadSceneAsync(std::string_view name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

AsyncOp SceneManager::UnloadSceneAsync(int buildIndex) {
    return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex));
}

// Relies on DestroyNow taking the object out of roots_, as the loop runs until that list is empty.
// The scene itself is freed by the erase, so the reference is dangling once this returns.
void SceneManager::DestroyScene(Scene& scene) {
    while (!scene.roots_.empty()) world_.DestroyNow(*scene.roots_.back());
    if (active_ == &scene) active_ = nullptr;
    std::erase_if(scenes_, [&scene](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
}

void SceneManager::ProcessPending(int64_t frame) {
    currentFrame_ = frame;
    bool changed = false;
    std::vector<PendingUnload> due;
    std::erase_if(pendingUnloads_, [&](PendingUnload& u) {
        // With consecutive frames, an unload stamped 6 is kept by ProcessPending(6) and carried
        // out by ProcessPending(7).
        if (u.askedInFrame >= frame) return false;
        // Moved to a separate list first, so that an unload requested while scenes are being
        // destroyed cannot disturb the walk over pendingUnloads_.
        due.push_back(std::move(u));
        return true;
    });
    for (PendingUnload& u : due) {
        DestroyScene(*u.scene);
        u.op->Complete();
        changed = true;
    }
    // The queue is taken over whole; a load requested while these are built goes into the emptied
    // queue and waits for the next call.
    std::vector<PendingLoad> loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (PendingLoad& load : loads) {
        Build(load.buildIndex, load.mode);
        // Completed even when Build failed, so a finished operation does not prove that the scene
        // exists.
        load.op->Complete();
        changed = true;
    }
    currentFrame_ = frame + 1;  // what is asked for from now on is due at the next frame end
    // Runs once per call, however many scenes came or went.
    if (changed && sceneChangeHook_) sceneChangeHook_();
}

// Bypasses the queue: the scene is built, activated and announced to listeners before this
// returns. Gives null if the name is unknown or the file cannot be built, and then the change hook
// is not called.
Scene* SceneManager::LoadNow(std::string_view name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error(fmt::format("Scene '{}' is not in the build list", name));
        return nullptr;
    }
    Scene* scene = Build(index, mode);
    if (scene && sceneChangeHook_) sceneChangeHook_();
    return scene;
}

Scene* SceneManager::Build(int buildIndex, LoadSceneMode mode) {
    const BuildEntry& entry = buildList_[static_cast<size_t>(buildIndex)];
    std::string error;
    // The file is read before anything is destroyed, so a failed Single load leaves the current
    // scenes as they were.
    std::optional<BuiltTree> tree = SceneBuilder::FromFile(entry.file, &error);
    if (!tree) {
        Log::Error(error);
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // The scenes waiting to unload are destroyed just below, so their operations are finished
        // now. Entries left in the queue would point to freed scenes.
        for (const auto& pending : pendingUnloads_) pending.op->Complete();
        pendingUnloads_.clear();
        while (!scenes_.empty()) DestroyScene(*scenes_.back());
    }
    auto scene = std::make_unique<Scene>();
    scene->name_ = entry.name;
    scene->buildIndex_ = buildIndex;
    Scene* raw = scene.get();
    // Listed and made active before its objects are activated, so code that runs during activation
    // can already look the scene up.
    scenes_.push_back(std::move(scene));
    if (!active_ || mode == LoadSceneMode::Single) active_ = raw;
    // Every root is attached before the first is activated, so objects can find one another
    // whatever their order in the file.
    for (auto& root : tree->roots) AttachRoot(std::move(root), *raw);
    world_.Activate(raw->rootObjects());
    // A copy, so listeners may add or remove listeners while being called. One removed during the
    // loop is still called this time.
    std::vector<Listener> listeners = loadedListeners_;
    for (const Listener& l : listeners) l.fn(*raw, mode);
    return raw;
}

// Goes further than a Single load by emptying the survivors too. The survivors_ scene object
// itself remains and can be filled again.
void SceneManager::UnloadAllNow() {
    pendingLoads_.clear();
    for (const auto& pending : pendingUnloads_) pending.op->Complete();
    pendingUnloads_.clear();
    while (!scenes_.empty()) DestroyScene(*scenes_.back());
    while (!survivors_->roots_.empty()) world_.DestroyNow(*survivors_->roots_.back());
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (const auto& s : scenes_) {
        if (!s->unloading_ && SameName(s->name_, name)) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (const auto& s : scenes_) {
        if (!s->unloading_ && s->buildIndex_ == buildIndex) return s.get();
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    CollectLoadedScenes(out);
    return out;
}

// Clears out but keeps its storage, so a caller can reuse one vector for repeated calls.
void SceneManager::CollectLoadedScenes(std::vector<Scene*>& out) const {
    out.clear();
    for (const auto& s : scenes_) {
        if (!s->unloading_) out.push_back(s.get());
    }
}

void SceneManager::SetActiveScene(Scene* scene) {
    if (scene && scene->isLoaded()) active_ = scene;
}

// Makes an empty scene outside the build list when none is active. Neither the loaded listeners
// nor the change hook are told.
Scene& SceneManager::EnsureActiveScene() {
    if (!active_) {
        auto scene = std::make_unique<Scene>();
        scene->name_ = "Untitled";
        active_ = scene.get();
        scenes_.push_back(std::move(scene));
    }
    return *active_;
}

void SceneManager::MoveGameObjectToScene(GameObject& root, Scene& scene) {
    if (root.parent()) {
        Log::Error(fmt::format("Only a root object can move to another scene; '{}' has a parent",
                               root.name()),
                   root.id());
        return;
    }
    if (root.scene() == &scene) return;
    bool was = root.activeInHierarchy();
    // Between the two calls the temporary unique_ptr is the sole owner of the object.
    AttachRoot(Detach(root), scene);
    bool now = root.activeInHierarchy();
    // Activity is compared across the move, so an object that stays active or stays inactive gets
    // neither call.
    if (was && !now) world_.Deactivate({&root});
    if (!was && now) world_.Activate({&root});
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    // Moves the whole tree: given a child, it is the child's root that changes scene, because only
    // roots can move.
    MoveGameObjectToScene(*object.root(), *survivors_);
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener) {
    int id = nextListenerId_++;
    loadedListeners_.push_back({id, std::move(listener)});
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    std::erase_if(loadedListeners_, [id](const Listener& l) { return l.id == id; });
}

// Stops as soon as fn returns false. The survivors come last, and are left out if an earlier scene
// ended the walk.
void SceneManager::ForEachLoadedScene(const std::function<bool(Scene&)>& fn) const {
    for (const auto& s : scenes_) {
        if (!s->unloading_ && !fn(*s)) return;
    }
    fn(*survivors_);
}

std::vector<GameObject*> SceneManager::AllObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    ForEachLoadedScene([&](Scene& s) {
        for (auto& root : s.roots_) root->CollectSubtree(out, includeInactive);
        return true;
    });
    return out;
}

GameObject* SceneManager::FindWithTag(std::string_view tag) const {
    // Objects marked for destruction may still be in the tree, so they are filtered out here.
    return FindFirst(
        false, [tag](const GameObject& o) { return o.CompareTag(tag) && !o.isMarkedForDestroy(); });
}

std::vector<GameObject*> SceneManager::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : AllObjects(false)) {
        if (o->CompareTag(tag) && !o->isMarkedForDestroy()) out.push_back(o);
    }
    return out;
}

// Splits a path at its first slash: "Level/Door/Handle" looks for a root named "Level" and passes
// "Door/Handle" to its FindChild. Without a slash, any object's name may match. Unlike scene
// names, case matters.
GameObject* SceneManager::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        GameObject* found = nullptr;
        ForEachLoadedScene([&](Scene& scene) {
            for (const auto& root : scene.roots_) {
                if (!root->activeSelf() || root->name() != rootName) continue;
                GameObject* child = root->FindChild(nameOrPath.substr(slash + 1));
                // An inactive match is not accepted, and the search goes on to further roots with
                // the same name.
                if (child && child->activeInHierarchy()) found = child;
                if (found) return false;
            }
            return true;
        });
        return found;
    }
    return FindFirst(false, [nameOrPath](const GameObject& o) { return o.name() == nameOrPath; });
}

void SceneManager::AttachRoot(std::unique_ptr<GameObject> object, Scene& scene) {
    object->parent_ = nullptr;
    SetSceneOfSubtree(*object, &scene);
    MarkTreeChanged(*object);
    scene.roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> SceneManager::Detach(GameObject& object) {
    // An object with neither parent nor scene has no owning list; its own children_ stands in as a
    // placeholder, which the check below turns into a null result.
    auto& siblings = object.parent_  ? object.parent_->children_
                     : object.scene_ ? object.scene_->roots_
                                     : object.children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&object](const auto& p) { return p.get() == &object; });
    if (it == siblings.end() || &siblings == &object.children_) return nullptr;
    // Called while the object is still linked to its old parent; AttachRoot calls it again once
    // the new scene is set.
    MarkTreeChanged(object);
    // Ownership is taken before the erase, which would otherwise destroy the object. Its scene_
    // still names the old scene until AttachRoot rewrites it.
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    return owned;
}

// Each object keeps its own scene pointer, so a move must update every descendant as well as the
// root.
void SceneManager::SetSceneOfSubtree(GameObject& root, Scene* scene) {
    root.scene_ = scene;
    for (auto& child : root.children_) SetSceneOfSubtree(*child, scene);
}

}  // namespace engine
