// The headless bot playing levels 1 to 11 in order through the shipped main scene, as
// `grimble --headless --bot --levels 1-11` does: the figure is simulated game time over wall
// time ("times_real_time"), which must stay far above 1 for the bot to prove levels cheaply.
// It also counts the preference file's writes in the round ("prefs_writes", the last one at
// quit included) and how many seconds of play each write stands for ("play_seconds_per_write").
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/physics/physics_server.h"
#include "engine/render/render_server.h"
#include "engine/stack/standard_servers.h"
#include "engine/ui/ui_server.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameEvents.h"
#include "game/util/Bot.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 0.02f;  // one physics step a frame, as the headless app runs
constexpr int kLevels = 11;

// One launch on a fresh data folder; the simulated seconds, or -1 when a level failed. Adds the
// preference file's writes to *writes.
double PlayAll(const fs::path& data, int* writes) {
    game::DropPlayerDataForTesting();
    auto engine =
        std::make_unique<engine::Engine>(engine::EngineConfig{data, GRIMBLE_CONTENT_DIR, true, 1});
    std::string error;
    // The headless game's servers: the bot presses the controls it sees, so the interface lays
    // out and routes; nobody sees the frames, so nothing is drawn or planned.
    if (!engine::AddStandardServers(*engine, {}, &error)) return -1.0;
    engine->FindServer<engine::ui::UiServer>()->SetDrawing(false);
    engine::FindRender()->SetPlanning(false);
    engine::GetScreen().SetSize(540, 960);
    if (!engine->LoadContent(&error)) return -1.0;
    game::PlayerData::Create();
    if (!engine->scenes().LoadNow("main")) return -1.0;
    game::Bot* bot = engine::CreateObject("Bot")->AddComponent<game::Bot>();
    bot->lastLevel = kLevels;
    long frames = 0;
    for (; frames < kLevels * 6000L && !bot->finished(); ++frames) engine->RunFrame(kFrame);
    bool complete = bot->allComplete() && bot->results().size() == kLevels;
    engine->Shutdown();
    *writes += engine->prefs().fileWriteCount();
    engine.reset();
    game::DropPlayerDataForTesting();
    game::GameEvents::OnGameOver.RemoveAllListeners();
    game::GameEvents::OnGameRestart.RemoveAllListeners();
    return complete ? static_cast<double>(frames) * kFrame : -1.0;
}

void BM_BotPlaysLevels1To11(benchmark::State& state) {
    fs::path data =
        fs::temp_directory_path() / ("grimble-bench-levels-" + std::to_string(getpid()));
    double simulated = 0.0;
    double wall = 0.0;
    int writes = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        fs::create_directories(data);
        auto start = std::chrono::steady_clock::now();
        double seconds = PlayAll(data, &writes);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < 0.0) {
            state.SkipWithError("the bot did not complete every level");
            break;
        }
        simulated += seconds;
    }
    fs::remove_all(data);
    state.counters["game_seconds"] =
        benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["times_real_time"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["prefs_writes"] =
        benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
    state.counters["play_seconds_per_write"] = writes > 0 ? simulated / writes : 0.0;
}
BENCHMARK(BM_BotPlaysLevels1To11)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
