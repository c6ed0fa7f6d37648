// The engine: owns the world of scene objects, the scenes, time, routines, input, the
// preference store, analytics, assets and the servers, and runs the frame loop.
//
// One frame, in this order:
//   1. input              the queued input events become this frame's state; then every
//                         server's BeginFrame (the interface routes the pointer there)
//   2. physics steps      as many 0.02 s steps of scaled time as are due; each: pending
//                         starts, FixedUpdate, then every server's PhysicsStep (the step
//                         itself, then its contact and trigger events)
//   3. asset loader       requests from earlier frames complete
//   4. updates            pending starts, then Update
//   5. routines           routines whose wait is over resume; delayed destroys fall due
//   6. late updates       LateUpdate
//   7. rendering          every server's Render
//   8. end of frame       routines waiting for the end of the frame resume
//   9. destruction        objects marked for destruction get OnDestroy and are freed
//  10. scene changes      due unloads finish, asked-for loads are built
//  11. preferences        written when a lasting key changed, or when other changes wait
//                         since the last write is kBackgroundWriteSeconds old
// One engine is current at a time; the free functions below reach it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/preference_store.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/analytics.h"
#include "engine/platform/application.h"
#include "engine/render/draw_list_2d.h"

namespace engine {

// A backend-facing part of the engine (physics, rendering, audio) hooked into the frame.
class Server {
  public:
    virtual ~Server() = default;
    virtual void BeginFrame() {}                      // after input, before the physics steps
    virtual void PhysicsStep(float dt) { (void)dt; }  // the step, then its events
    virtual void Render() {}
};

struct EngineConfig {
    std::filesystem::path dataFolder;     // the player's files; must exist
    std::filesystem::path contentFolder;  // holds manifest.json
    bool headless = true;
    uint64_t seed = 1;
};

class Engine {
  public:
    explicit Engine(EngineConfig config);  // becomes the current engine
    ~Engine();                             // destroys every scene, flushes preferences
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();  // null when no engine exists

    // Reads the manifest: the build list and the assets. False with a reason on failure.
    bool LoadContent(std::string* error);

    void RunFrame(float unscaledDelta);  // one frame of the given real length
    void RunHeadlessFrame();             // one frame of 1 / target frame rate
    void Shutdown();                     // OnApplicationQuit, then preferences flushed; once

    void NotifyPause(bool paused);   // OnApplicationPause; flushes preferences on pause
    void NotifyFocus(bool focused);  // OnApplicationFocus; flushes and drops input on loss

    void DestroyAfter(GameObject& object, float delay);  // delay in seconds of game time
    template <class S>
    S& AddServer(std::unique_ptr<S> server) {
        S& ref = *server;
        servers_.push_back(std::move(server));
        serverCache_.clear();
        return ref;
    }
    // The first server of type S, or null. Found once per engine and class, then cached.
    template <class S>
    S* FindServer() const {
        TypeId slot = ServerSlot<S>();
        if (slot < serverCache_.size() && serverCache_[slot].known) {
            return static_cast<S*>(serverCache_[slot].server);
        }
        S* found = nullptr;
        for (const auto& s : servers_) {
            if ((found = dynamic_cast<S*>(s.get()))) break;
        }
        if (slot >= serverCache_.size()) serverCache_.resize(slot + 1);
        serverCache_[slot] = {found, true};
        return found;
    }

    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }
    Time& time() { return time_; }
    RoutineScheduler& routines() { return *routines_; }
    Input& input() { return input_; }
    PreferenceStore& prefs() { return *prefs_; }
    Analytics& analytics() { return analytics_; }
    AssetDatabase& assets() { return assets_; }
    AssetLoader& loader() { return *loader_; }
    Random& random() { return random_; }
    Application& app() { return app_; }
    DrawList2D& overlay() { return overlay_; }  // filled by the UI each frame, drawn last

  private:
    void FireDelayedDestroys();

    Application app_;
    DrawList2D overlay_;
    Time time_;
    Random random_;
    Input input_;
    Analytics analytics_;
    AssetDatabase assets_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<AssetLoader> loader_;
    std::vector<std::unique_ptr<Server>> servers_;
    struct CachedServer {
        void* server = nullptr;  // an S*, for the class whose slot this is
        bool known = false;
    };
    mutable std::vector<CachedServer> serverCache_;  // by ServerSlot<S>()
    template <class S>
    static TypeId ServerSlot() {
        static const TypeId slot = TypeIdOf(typeid(S));
        return slot;
    }
    struct DelayedDestroy {
        Handle<GameObject> object;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    bool shutDown_ = false;
    Engine* previous_ = nullptr;
};

// ---- The current engine's parts --------------------------------------------------------
Engine& GetEngine();  // the current engine; aborts with a message when none exists
Time& GetTime();
Input& GetInput();
PreferenceStore& GetPrefs();
SceneManager& GetScenes();
Analytics& GetAnalytics();
AssetLoader& GetLoader();
Random& GetRandom();
Application& GetApp();

// ---- Objects -------------------------------------------------------------------------------
GameObject* CreateObject(std::string name, GameObject* parent = nullptr);  // awake at once
void Destroy(GameObject* object, float delay = 0.0f);  // at the end of the frame (or later)
void Destroy(Component* component);                    // at the end of the frame
GameObject* FindWithTag(std::string_view tag);         // first active one, or null
std::vector<GameObject*> FindObjectsWithTag(std::string_view tag);  // active ones
GameObject* FindObject(std::string_view nameOrPath);                // first active one, or null
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    GetScenes().FindFirst(includeInactive,
                          [&found](GameObject& o) { return (found = o.GetComponent<T>()); });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* o : GetScenes().AllObjects(includeInactive)) {
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace engine
