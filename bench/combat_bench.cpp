// Shooting levels: one frame of a shooting level with enemies chasing the vehicle over the
// navigation mesh and drones flocking above it, against the same level with neither (the
// figures per enemy and per drone are the differences over the counts); and the headless bot
// fighting through levels 12 to 14, whose simulated time over wall time must stay above 100.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/audio_server.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics_server.h"
#include "engine/render/render_server.h"
#include "engine/stack/standard_servers.h"
#include "engine/ui/ui_server.h"
#include "game/combat/AIController.h"
#include "game/combat/FlockManager.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameEvents.h"
#include "game/shell/StartUp.h"
#include "game/util/Bot.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 0.02f;  // one physics step a frame, as the headless app runs

struct Session {
    fs::path data;
    std::unique_ptr<engine::Engine> engine;

    explicit Session(const char* name)
        : data(fs::temp_directory_path() /
               (std::string("grimble-bench-") + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(data);
        fs::create_directories(data);
        game::DropPlayerDataForTesting();
        engine = std::make_unique<engine::Engine>(
            engine::EngineConfig{data, GRIMBLE_CONTENT_DIR, true, 1});
    }
    // The app's headless stack: the bot reads and presses the screen, and the levels play
    // their sounds through the mixer's groups.
    bool Boot() {
        std::string error;
        // The headless game's servers; nobody sees the frames, so nothing is drawn or planned.
        if (!engine::AddStandardServers(*engine, {}, &error)) return false;
        engine->FindServer<engine::ui::UiServer>()->SetDrawing(false);
        engine::FindRender()->SetPlanning(false);
        engine::GetScreen().SetSize(540, 960);
        if (!engine->LoadContent(&error)) return false;
        game::PlayerData::Create();
        return true;
    }
    ~Session() {
        engine.reset();
        game::DropPlayerDataForTesting();
        game::GameEvents::OnGameOver.RemoveAllListeners();
        game::GameEvents::OnGameRestart.RemoveAllListeners();
        game::GameEvents::OnGamestart.RemoveAllListeners();
        fs::remove_all(data);
    }
};

// An enemy of the bench: it walks its lane of the road between two ends, back and forth, as
// an enemy runs after the vehicle, so the crowd keeps steering all of them all the time.
struct Walker {
    engine::Handle<engine::NavMeshAgent> agent;
    glm::vec3 ends[2];
    int heading = 1;
};

// Where the navigation mesh lies under point; false when it lies nowhere near.
bool OnMesh(glm::vec3 point, glm::vec3* onMesh) {
    engine::NavigationServer* navigation = engine::FindNavigation();
    return navigation && navigation->SamplePosition(point, 2.0f, onMesh);
}

// Level 14's road, its vehicle standing, with `enemies` walking up and down the shooting
// stretch ahead of it in five lanes, and a flock of `drones` over it.
void BM_ShootingLevelFrame(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    const int drones = static_cast<int>(state.range(1));
    Session session("combat-frame");
    if (!session.Boot() || !session.engine->scenes().LoadNow("level14")) {
        state.SkipWithError("level 14 does not load");
        return;
    }
    session.engine->RunFrame(kFrame);  // the navigation mesh is baked
    engine::GameObject* vehicle = engine::FindWithTag("Player1");
    std::string error;
    auto enemy = engine::GetAssets().Load<engine::Template>("combat/enemy", &error);
    auto drone = engine::GetAssets().Load<engine::Template>("combat/drone", &error);
    if (!vehicle || !enemy || !drone) {
        state.SkipWithError("the level or the combat templates are missing");
        return;
    }
    // The shooting stretch runs from 37 to 107 units past the start.
    const glm::vec3 at = vehicle->transform().position();
    const glm::vec3 ahead = vehicle->transform().forward();
    const glm::vec3 across = vehicle->transform().right();
    std::vector<Walker> walkers;
    for (int i = 0; i < enemies; ++i) {
        glm::vec3 lane = at + across * (static_cast<float>(i % 5) - 2.0f);
        glm::vec3 start, near, far;
        if (!OnMesh(lane + ahead * (45.0f + 4.0f * static_cast<float>(i / 5 % 8)), &start) ||
            !OnMesh(lane + ahead * 42.0f, &near) || !OnMesh(lane + ahead * 100.0f, &far)) {
            state.SkipWithError("the shooting stretch has no navigation mesh");
            return;
        }
        engine::GameObject* made = engine::Instantiate(*enemy, start, glm::quat(1, 0, 0, 0));
        walkers.push_back({made->GetComponent<engine::NavMeshAgent>(), {near, far}});
    }
    engine::GameObject* flock = engine::CreateObject("BenchFlock");
    flock->SetActive(false);
    flock->transform().SetPosition(at + glm::vec3(0, 7, 20));
    auto* manager = flock->AddComponent<game::FlockManager>();
    manager->fishTemplate = engine::AssetRef<engine::Template>("combat/drone", drone);
    manager->numFish = drones;
    manager->minSpeed = 1.5f;
    manager->maxSpeed = 3.0f;
    manager->neighbourDistance = 3.0f;
    manager->rotationSpeed = 2.0f;
    flock->SetActive(true);
    session.engine->RunFrame(kFrame);  // the enemies join the crowd
    auto walk = [&walkers] {
        for (Walker& w : walkers) {
            engine::NavMeshAgent* agent = w.agent.Get();
            if (!agent || agent->pathPending() || agent->remainingDistance() > 1.5f) continue;
            w.heading = 1 - w.heading;
            agent->SetDestination(w.ends[w.heading]);
        }
    };
    int onMesh = 0;
    for (Walker& w : walkers) {
        engine::NavMeshAgent* agent = w.agent.Get();
        if (auto* chase = agent ? agent->GetComponent<game::AIController>() : nullptr)
            chase->SetEnabled(false);  // no "CloseToPlayer" volume turns them to the vehicle
        if (agent && agent->isOnNavMesh() && agent->SetDestination(w.ends[1])) ++onMesh;
    }
    if (onMesh != enemies) {
        state.SkipWithError("an enemy stands off the navigation mesh");
        return;
    }
    for (int i = 0; i < 10; ++i) {  // paths found, everyone under way
        session.engine->RunFrame(kFrame);
        walk();
    }
    for (auto _ : state) {
        session.engine->RunFrame(kFrame);
        walk();
    }
    int moving = 0;
    for (Walker& w : walkers)
        if (engine::NavMeshAgent* agent = w.agent.Get();
            agent && glm::length(agent->velocity()) > 0.5f)
            ++moving;
    state.counters["enemies"] = enemies;
    state.counters["walking"] = moving;
    state.counters["drones"] = drones;
}
BENCHMARK(BM_ShootingLevelFrame)
    ->Args({0, 0})
    ->Args({40, 0})
    ->Args({0, 20})
    ->Args({40, 20})
    ->Unit(benchmark::kMicrosecond);

// As `grimble --headless --bot --levels 12-14` plays them.
void BM_BotFightsLevels12To14(benchmark::State& state) {
    constexpr int kFirst = 12, kLast = 14;
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        Session session("combat-bot");
        auto start = std::chrono::steady_clock::now();
        if (!session.Boot()) {
            state.SkipWithError("the content does not load");
            break;
        }
        game::StartUp::OverrideTestingLevel(std::nullopt);
        game::StartUp::WriteFirstRunValues(session.engine->prefs());
        session.engine->prefs().SetInt("levelId", kFirst);
        if (!session.engine->scenes().LoadNow("start")) {
            state.SkipWithError("the start scene does not load");
            break;
        }
        game::Bot* bot = engine::CreateObject("Bot")->AddComponent<game::Bot>();
        bot->firstLevel = kFirst;
        bot->lastLevel = kLast;
        bot->attempts = 2;
        long frames = 0;
        for (; frames < 3 * 2 * 6000L && !bot->finished(); ++frames)
            session.engine->RunFrame(kFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!bot->allComplete()) {
            state.SkipWithError("the bot did not complete levels 12 to 14");
            break;
        }
        simulated += static_cast<double>(frames) * kFrame;
    }
    state.counters["game_seconds"] =
        benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["times_real_time"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_BotFightsLevels12To14)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
