// The frames around a level load, with the navigation mesh read from content/nav as the game
// does, against the same round with every mesh baked at load (the kept meshes ignored), the
// two rounds run in turns. The bot plays levels 1 to 11 through the main scene with the
// headless app's servers; each frame is timed on the thread's CPU clock, which other people's
// work on a shared machine does not stretch (after_load_wall_ms gives the wall clock's view).
//   - median_ms: the median frame of the round;
//   - after_load_ms: the median of the frames that follow a level's load (the one that finds
//     the mesh), after_load_worst_ms the slowest of them; extra_ms is after_load_ms less
//     median_ms;
//   - load_frame_ms: the median of the frames whose end builds the level's scene;
//   - kept: the share of level loads that read a kept mesh.
//
//   build/release/bench/grimble_bench --benchmark_filter=LevelLoad
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/audio_server.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics_server.h"
#include "engine/render/render_server.h"
#include "engine/stack/standard_servers.h"
#include "engine/ui/ui_server.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameEvents.h"
#include "game/shell/StartUp.h"
#include "game/util/Bot.h"
#include "stats.h"

namespace {

namespace fs = std::filesystem;
using bench::Median;

constexpr int kLevels = 11;

struct Round {
    std::vector<double> frames, afterLoad, loadFrame, afterLoadWall;  // milliseconds
    int loads = 0, kept = 0;
    bool complete = false;
};

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One launch of the round on a fresh data folder, the kept meshes read or not.
void PlayRound(bool readKept, Round& round) {
    engine::Log::SetStderrEnabled(false);
    fs::path data = fs::temp_directory_path() / ("grimble-bench-load-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    game::DropPlayerDataForTesting();
    {
        engine::Engine engine({data, GRIMBLE_CONTENT_DIR, true, 1});
        std::string error;
        if (!engine::AddStandardServers(engine, {}, &error)) return;
        // The headless game: laid out, never drawn or planned.
        engine.FindServer<engine::ui::UiServer>()->SetDrawing(false);
        engine::FindRender()->SetPlanning(false);
        if (!readKept) engine::FindNavigation()->SetKeptFolder({});
        engine::GetScreen().SetSize(540, 960);
        if (!engine.LoadContent(&error)) return;
        game::PlayerData::Create();
        game::StartUp::OverrideTestingLevel(std::nullopt);
        bool loaded = false;
        engine.scenes().AddSceneLoadedListener([&loaded](engine::Scene& scene, auto) {
            loaded = loaded || scene.name().starts_with("level");
        });
        if (!engine.scenes().LoadNow("main")) return;
        auto* bot = engine::CreateObject("Bot")->AddComponent<game::Bot>();
        bot->lastLevel = kLevels;
        bool afterLoad = false;
        for (long f = 0; f < kLevels * 6000L && !bot->finished(); ++f) {
            double start = ThreadMs();
            auto wallStart = std::chrono::steady_clock::now();
            engine.RunHeadlessFrame();
            double ms = ThreadMs() - start;
            round.frames.push_back(ms);
            if (afterLoad) {
                round.afterLoad.push_back(ms);
                round.afterLoadWall.push_back(std::chrono::duration<double, std::milli>(
                                                  std::chrono::steady_clock::now() - wallStart)
                                                  .count());
                round.kept += engine::FindNavigation()->meshWasKept() ? 1 : 0;
                ++round.loads;
            }
            afterLoad = loaded;
            if (loaded) round.loadFrame.push_back(ms);
            loaded = false;
        }
        round.complete = bot->allComplete();
        engine.Shutdown();
    }
    game::DropPlayerDataForTesting();
    game::GameEvents::OnGameOver.RemoveAllListeners();
    game::GameEvents::OnGameRestart.RemoveAllListeners();
    fs::remove_all(data);
}

void Report(benchmark::State& state, const std::string& prefix, const Round& r) {
    double median = Median(r.frames);
    double after = Median(r.afterLoad);
    state.counters[prefix + "median_ms"] = median;
    state.counters[prefix + "after_load_ms"] = after;
    state.counters[prefix + "after_load_worst_ms"] =
        r.afterLoad.empty() ? 0.0 : *std::max_element(r.afterLoad.begin(), r.afterLoad.end());
    state.counters[prefix + "extra_ms"] = after - median;
    state.counters[prefix + "after_load_wall_ms"] = Median(r.afterLoadWall);
    state.counters[prefix + "load_frame_ms"] = Median(r.loadFrame);
    state.counters[prefix + "kept"] = r.loads ? static_cast<double>(r.kept) / r.loads : 0.0;
}

// Kept meshes ("kept_") against baking at every load ("baked_"), in turns.
void BM_LevelLoadFramesInterleaved(benchmark::State& state) {
    Round kept, baked;
    int iteration = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            bool readKept = (iteration + i) % 2 == 0;  // A B, then B A
            Round one;
            PlayRound(readKept, one);
            if (!one.complete) {
                state.SkipWithError("the bot did not complete every level");
                return;
            }
            Round& into = readKept ? kept : baked;
            using Series = std::vector<double> Round::*;
            for (Series v :
                 {&Round::frames, &Round::afterLoad, &Round::loadFrame, &Round::afterLoadWall}) {
                (into.*v).insert((into.*v).end(), (one.*v).begin(), (one.*v).end());
            }
            into.loads += one.loads;
            into.kept += one.kept;
        }
        ++iteration;
    }
    Report(state, "kept_", kept);
    Report(state, "baked_", baked);
}
BENCHMARK(BM_LevelLoadFramesInterleaved)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
