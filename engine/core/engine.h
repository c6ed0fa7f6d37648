// The engine: owns the world of scene objects, the scenes, time, routines, the preference
// store, assets and the servers, and runs the frame loop. Everything a module above core
// provides (input, the platform's services, physics, navigation, rendering, the interface,
// audio) is a server; engine/stack adds the standard ones in their order.
//
// One frame, in this order:
//   1. input              every server's BeginFrame, in the order they were added: input
//                         first (the queued events become this frame's state), then the
//                         interface routes the pointer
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
#include <string_view>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/preference_store.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

// A part of the engine that a module above core provides (input, the platform's services,
// physics, rendering, audio ...), hooked into the frame.
class Server {
  public:
    virtual ~Server() = default;
    virtual void BeginFrame() {}                      // before the physics steps
    virtual void PhysicsStep(float dt) { (void)dt; }  // the step, then its events
    virtual void Render() {}
    virtual void FocusChanged(bool focused) { (void)focused; }  // after the behaviours hear it
};

struct EngineConfig {
    std::filesystem::path dataFolder;     // the player's files; must exist
    std::filesystem::path contentFolder;  // holds manifest.json
    bool headless = true;
    uint64_t seed = 1;
};

class Engine;

// The servers every engine has, whatever program makes it: the modules above core that any
// behaviour may reach (input, the platform's services) register a factory at static
// initialisation, and each engine adds them as it is made, before any other server, in the
// order registered. True, so that a registration can initialise a constant.
using BuiltInServerFactory = std::unique_ptr<Server> (*)(Engine& engine);
bool RegisterBuiltInServer(BuiltInServerFactory factory);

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

    // The first server of type S; stops the program with a message naming `what` when the
    // engine has none (a program that forgot a part of the standard stack).
    template <class S>
    S& RequireServer(std::string_view what) const {
        if (S* found = FindServer<S>()) return *found;
        MissingServer(what);
    }

    const EngineConfig& config() const { return config_; }
    Screen& screen() { return screen_; }
    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }
    Time& time() { return time_; }
    RoutineScheduler& routines() { return *routines_; }
    PreferenceStore& prefs() { return *prefs_; }
    AssetDatabase& assets() { return assets_; }
    AssetLoader& loader() { return *loader_; }
    Random& random() { return random_; }

  private:
    void FireDelayedDestroys();
    [[noreturn]] static void MissingServer(std::string_view what);

    EngineConfig config_;
    Screen screen_;
    Time time_;
    Random random_;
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
// Get...() returns a part every running engine has and stops the program when there is no
// engine; Find...() (in the servers' own headers) returns null when the engine lacks it.
Screen& GetScreen();
Time& GetTime();
PreferenceStore& GetPrefs();
SceneManager& GetScenes();
AssetLoader& GetLoader();
Random& GetRandom();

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
    if (!detail::AnyLiveComponentIs<T>()) return nullptr;
    T* found = nullptr;
    GetScenes().FindFirst(includeInactive,
                          [&found](GameObject& o) { return (found = o.GetComponent<T>()); });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    if (!detail::AnyLiveComponentIs<T>()) return out;
    GetScenes().FindFirst(includeInactive, [&out](GameObject& o) {
        for (const auto& c : o.components()) {
            if (T* t = c->template As<T>()) out.push_back(t);
        }
        return false;  // every object, in AllObjects' order
    });
    return out;
}

}  // namespace engine
