// Scenes and the build list.
//
// A scene owns its root objects. The build list names every scene the game can load:
// index 0 the start scene, level n at index n, then the others ("main", "shop"). Scene
// names match without regard to case. Loads and unloads are carried out at the end of the
// frame that asks for them, after the destruction of marked objects:
//   - a load replacing all scenes destroys every object not marked to survive loads, then
//     builds the new scene; a load that adds a scene builds it beside the loaded ones;
//   - a background unload deactivates the scene's objects at once (OnDisable; a search by
//     tag no longer finds them) and destroys them at the end of a later frame.
// A scene file that fails to load changes nothing and logs one error.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/object.h"

namespace engine {

class World;
class SceneBuilder;

enum class LoadSceneMode { Single, Additive };

struct BuildEntry {
    std::string name;
    std::filesystem::path file;
};

class Scene {
  public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }  // -1 outside the build list
    bool isLoaded() const { return !unloading_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> rootObjects() const;

  private:
    friend class SceneManager;
    friend class GameObject;

    std::string name_;
    int buildIndex_ = -1;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

class SceneManager {
  public:
    explicit SceneManager(World& world);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // ---- Build list -----------------------------------------------------------------
    void SetBuildList(std::vector<BuildEntry> entries);
    const std::vector<BuildEntry>& buildList() const { return buildList_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    int BuildIndexOf(std::string_view name) const;  // -1 when not in the list

    // ---- Loading (carried out at the end of the frame) --------------------------------
    AsyncOp LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOp LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOp UnloadSceneAsync(Scene* scene);  // null or already unloading: logs, returns null
    AsyncOp UnloadSceneAsync(std::string_view name);
    AsyncOp UnloadSceneAsync(int buildIndex);
    // Carries out at once what is due: unloads asked for before frame, then loads.
    void ProcessPending(int64_t frame);
    // Loads a scene at once (start-up, tests, a level swapped without a frame between the two);
    // null when it failed.
    Scene* LoadNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    void UnloadAllNow();  // engine teardown: every scene, survivors included

    // ---- Loaded scenes ------------------------------------------------------------------
    Scene* GetSceneByName(std::string_view name) const;  // loaded scenes, any case
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    std::vector<Scene*> loadedScenes() const;  // load order, without the survivors' scene
    void CollectLoadedScenes(std::vector<Scene*>& out) const;  // the same, into out
    Scene* activeScene() const { return active_; }             // where new objects go
    void SetActiveScene(Scene* scene);
    Scene& EnsureActiveScene();  // the active scene, or a new empty "Untitled" one
    Scene& survivorScene() { return *survivors_; }  // "DontDestroyOnLoad"

    void MoveGameObjectToScene(GameObject& root, Scene& scene);  // roots only
    void DontDestroyOnLoad(GameObject& object);  // its root survives loads from now on

    int AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener);
    void RemoveSceneLoadedListener(int id);
    void SetSceneChangeHook(std::function<void()> hook) { sceneChangeHook_ = std::move(hook); }

    // ---- Finding objects (active ones in loaded scenes) -------------------------------
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view nameOrPath) const;  // a name, or "root/child/child"
    std::vector<GameObject*> AllObjects(bool includeInactive) const;  // depth first
    // The first object in AllObjects' order for which pred(GameObject&) holds, found without
    // gathering the others; null when none.
    template <class Pred>
    GameObject* FindFirst(bool includeInactive, const Pred& pred) const {
        for (const auto& s : scenes_) {
            if (s->unloading_) continue;
            for (const auto& root : s->roots_) {
                if (GameObject* found = root->FindInSubtree(includeInactive, pred)) return found;
            }
        }
        for (const auto& root : survivors_->roots_) {
            if (GameObject* found = root->FindInSubtree(includeInactive, pred)) return found;
        }
        return nullptr;
    }

    // ---- For the object model -------------------------------------------------------------
    void AttachRoot(std::unique_ptr<GameObject> object, Scene& scene);
    static std::unique_ptr<GameObject> Detach(GameObject& object);
    static void SetSceneOfSubtree(GameObject& root, Scene* scene);

  private:
    struct PendingLoad {
        int buildIndex;
        LoadSceneMode mode;
        AsyncOp op;
    };
    struct PendingUnload {
        Scene* scene;
        int64_t askedInFrame;
        AsyncOp op;
    };

    Scene* Build(int buildIndex, LoadSceneMode mode);
    void DestroyScene(Scene& scene);
    void ForEachLoadedScene(const std::function<bool(Scene&)>& fn) const;

    World& world_;
    std::vector<BuildEntry> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> survivors_;
    Scene* active_ = nullptr;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<PendingUnload> pendingUnloads_;
    int64_t currentFrame_ = 1;  // the frame asking now; frames count from 1
    struct Listener {
        int id;
        std::function<void(Scene&, LoadSceneMode)> fn;
    };
    std::vector<Listener> loadedListeners_;
    int nextListenerId_ = 1;
    std::function<void()> sceneChangeHook_;
};

}  // namespace engine
