/*
 * Builds the core parts and the registered servers, advances them one frame at a time, and gives
 * the free functions their way to the current engine. RunFrame sets the order in which the parts
 * act; destruction is two-step, since Destroy and expired delays only mark objects and
 * DestroyMarked frees them near the frame's end. Pause, loss of focus, a scene change, shutdown
 * and the destructor also flush preferences, outside the regular Tick.
 */
#include "engine/core/engine.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {

// Engines nest: each keeps the one it displaced in previous_ and puts it back when destroyed, so
// they must be destroyed in the reverse order of their making.
Engine* g_current = nullptr;

// A function-local static is made on first use, so static initialisers in other source files can
// register factories whatever order they run in.
std::vector<BuiltInServerFactory>& BuiltInServers() {
    static std::vector<BuiltInServerFactory> factories;
    return factories;
}

}  // namespace

// The seed is read from config_, not from the parameter, which has been moved from by then; this
// relies on config_ being declared before random_.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    previous_ = g_current;
    g_current = this;
    time_.SetHeadless(config_.headless);
    prefs_ = std::make_unique<PreferenceStore>(config_.dataFolder / "prefs.json");
    routines_ = std::make_unique<RoutineScheduler>(time_);
    world_ = std::make_unique<World>(*routines_);
    scenes_ = std::make_unique<SceneManager>(*world_);
    scenes_->SetSceneChangeHook([this] { prefs_->Flush(); });
    loader_ = std::make_unique<AssetLoader>(assets_);
    // Runs last, so a factory finds this engine current and its core parts already made.
    for (BuiltInServerFactory make : BuiltInServers()) servers_.push_back(make(*this));
}

bool RegisterBuiltInServer(BuiltInServerFactory factory) {
    BuiltInServers().push_back(factory);
    return true;
}

Engine::~Engine() {
    // Scenes go first, while the servers and g_current still stand, so that OnDestroy code can
    // reach both.
    scenes_->UnloadAllNow();
    world_->DestroyMarked();
    // The cache holds raw pointers to the servers, so it is emptied before they die; the second
    // clear drops whatever a lookup during their destruction put back.
    serverCache_.clear();
    servers_.clear();
    serverCache_.clear();
    prefs_->Flush();
    g_current = previous_;
}

Engine* Engine::Current() {
    return g_current;
}

bool Engine::LoadContent(std::string* error) {
    if (!assets_.LoadManifest(config_.contentFolder, error)) return false;
    scenes_->SetBuildList(assets_.scenes());
    return true;
}

void Engine::RunHeadlessFrame() {
    RunFrame(1.0f / static_cast<float>(time_.targetFrameRate()));
}

void Engine::RunFrame(float unscaledDelta) {
    time_.BeginFrame(unscaledDelta);
    for (auto& server : servers_) server->BeginFrame();

    int steps = time_.FixedStepsDue();
    for (int i = 0; i < steps; ++i) {
        time_.BeginFixedStep();
        world_->FixedUpdate();
        for (auto& server : servers_) server->PhysicsStep(Time::kFixedDeltaTime);
        time_.EndFixedStep();
    }

    loader_->Pump(time_.frameCount());
    world_->Update();
    FireDelayedDestroys();
    routines_->ResumeFrameWaits();
    world_->LateUpdate();
    for (auto& server : servers_) server->Render();
    routines_->ResumeEndOfFrame();
    world_->DestroyMarked();
    scenes_->ProcessPending(time_.frameCount());
    prefs_->Tick(time_.realtimeSinceStartup());
}

// The flag is set before the notice goes out, so a quit handler that calls Shutdown again returns
// at once. The flush follows the notice to include preferences those handlers set.
void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    world_->Notify(AppNotice::Quit);
    prefs_->Flush();
}

void Engine::NotifyPause(bool paused) {
    world_->Notify(paused ? AppNotice::Pause : AppNotice::Resume);
    if (paused) prefs_->Flush();
}

void Engine::NotifyFocus(bool focused) {
    world_->Notify(focused ? AppNotice::FocusGained : AppNotice::FocusLost);
    if (!focused) prefs_->Flush();
    for (auto& server : servers_) server->FocusChanged(focused);
}

void Engine::DestroyAfter(GameObject& object, float delay) {
    delayedDestroys_.push_back({&object, time_.time() + delay});
}

// Due objects are collected first and marked only after the erase has ended, so the list is not
// being rearranged while MarkForDestroy runs. An entry whose object has already gone is dropped
// without waiting for its time. With time 12 and a delay of 1.5, an entry falls due in the first
// frame whose time is 13.5 or more.
void Engine::FireDelayedDestroys() {
    std::vector<Handle<GameObject>> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
        if (!d.object) return true;
        if (d.due > time_.time()) return false;
        due.push_back(d.object);
        return true;
    });
    for (const auto& h : due) {
        if (GameObject* o = h.Get()) world_->MarkForDestroy(*o);
    }
}

Engine& GetEngine() {
    if (!g_current) {
        std::fputs("fatal: the engine was used before one was made\n", stderr);
        std::abort();
    }
    return *g_current;
}

void Engine::MissingServer(std::string_view what) {
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "fatal: the engine has no %.*s (add the standard servers first)\n",
                 static_cast<int>(what.size()), what.data());
    std::abort();
}

Screen& GetScreen() {
    return GetEngine().screen();
}
Time& GetTime() {
    return GetEngine().time();
}
PreferenceStore& GetPrefs() {
    return GetEngine().prefs();
}
SceneManager& GetScenes() {
    return GetEngine().scenes();
}
AssetLoader& GetLoader() {
    return GetEngine().loader();
}
Random& GetRandom() {
    return GetEngine().random();
}

GameObject* CreateObject(std::string name, GameObject* parent) {
    SceneManager& scenes = GetScenes();
    auto object = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = object.get();
    Scene& scene = parent && parent->scene() ? *parent->scene() : scenes.EnsureActiveScene();
    scenes.AttachRoot(std::move(object), scene);
    if (parent) raw->SetParent(parent, false);
    // Activation comes after the scene and parent are set, so code that runs on waking sees the
    // object in its final place.
    GetEngine().world().Activate({raw});
    return raw;
}

// A zero or negative delay marks the object straight away; a null object is ignored.
void Destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay > 0.0f) {
        GetEngine().DestroyAfter(*object, delay);
    } else {
        GetEngine().world().MarkForDestroy(*object);
    }
}

void Destroy(Component* component) {
    if (component) GetEngine().world().MarkForDestroy(*component);
}

GameObject* FindWithTag(std::string_view tag) {
    return GetScenes().FindWithTag(tag);
}
std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) {
    return GetScenes().FindObjectsWithTag(tag);
}
GameObject* FindObject(std::string_view nameOrPath) {
    return GetScenes().Find(nameOrPath);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object) GetScenes().DontDestroyOnLoad(*object);
}

}  // namespace engine
