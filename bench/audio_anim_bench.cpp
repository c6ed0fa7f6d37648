// The per-frame cost of the audio server's mix and of animator steps: many sources playing at
// once, and many animated characters with six animated children each.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_server.h"
#include "engine/core/engine.h"

namespace {

namespace fs = std::filesystem;

// A player data folder of its own, removed at the end.
class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "audio_bench_XXXXXX").string();
        // mkdtemp overwrites the six X's in pattern itself, so the path is built from it
        // afterwards. On failure path_ stays empty, which tells the destructor to remove nothing.
        path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~BenchFolder() {
        // With an error code remove_all reports a failed removal instead of throwing out of the
        // destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Times one mix of the given number of looping sources. data is declared before the engine, so the
// folder is removed only after the engine is gone.
void AudioMix(benchmark::State& state) {
    BenchFolder data;
    engine::Engine engine(engine::EngineConfig{data.path(), data.path(), true, 1});
    auto& audio = engine.AddServer(std::make_unique<engine::AudioServer>());
    // 22050 zero samples at 22050 a second in one channel: one second of silence, looped below so
    // that the sources don't run out during a long measurement.
    auto clip = std::make_shared<engine::AudioClip>("tone", 22050, 1, std::vector<int16_t>(22050));
    engine::AssetRef<engine::AudioClip> ref("tone", clip);
    auto sources = static_cast<int>(state.range(0));
    engine::MixerGroupId sfx = audio.mixer().FindMatchingGroups("SFX").at(0);
    for (int i = 0; i < sources; ++i) {
        auto* source = engine::CreateObject("Speaker")->AddComponent<engine::AudioSource>();
        source->clip = ref;
        source->loop = true;
        source->SetOutput(sfx);
        source->Play();
    }
    // One whole frame before timing keeps the new sources' first-frame work out of the figure.
    engine.RunHeadlessFrame();
    for (auto _ : state) {
        audio.BeginFrame();
        audio.Render();
        benchmark::DoNotOptimize(audio.mix().data());
    }
    // The inverted rate is seconds per source and mix: 1000 iterations of 32 sources in 0.32 s are
    // 100000 a second, shown as 10 microseconds.
    state.counters["per_source"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * sources,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AudioMix)->Arg(32)->Arg(256);

// Builds the controller as JSON text's source: each limb swings from 30 to -30 and back in 0.5 s,
// and equal first and last keys let the cycle join without a jump. The paths are the names
// AnimatorStep gives the children.
nlohmann::json RunCycle() {
    nlohmann::json tracks = nlohmann::json::array();
    for (const char* limb : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}) {
        tracks.push_back({{"path", limb},
                          {"property", "rotation"},
                          {"keys", {{0, {30, 0, 0}}, {0.25, {-30, 0, 0}}, {0.5, {30, 0, 0}}}}});
    }
    return {
        {"parameters", {{{"name", "Jumping"}, {"type", "bool"}}}},
        {"clips", {{"Run", {{"length", 0.5}, {"tracks", tracks}}}}},
        {"layers",
         {{{"name", "Base"},
           {"states", {{{"name", "Run"}, {"clip", "Run"}}, {{"name", "Jump"}, {"clip", "Run"}}}},
           {"transitions",
            {{{"from", "Run"}, {"to", "Jump"}, {"conditions", {{{"parameter", "Jumping"}}}}}}}}}}};
}

void AnimatorStep(benchmark::State& state) {
    BenchFolder data;
    engine::Engine engine(engine::EngineConfig{data.path(), data.path(), true, 1});
    std::string error;
    engine::AssetRef<engine::AnimatorController> controller(
        "run", engine::AnimatorController::FromText(RunCycle().dump(), &error));
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject* runner = engine::CreateObject("Runner");
        for (const char* limb : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}) {
            engine::CreateObject(limb, runner);
        }
        animators.push_back(runner->AddComponent<engine::Animator>());
        animators.back()->SetController(controller);
    }
    for (auto _ : state) {
        // A fixed step makes the work independent of real time; 30 steps cover the 0.5 s clip
        // once.
        for (engine::Animator* a : animators) a->Step(1.0f / 60.0f);
    }
    // Time per animator step, inverted as in AudioMix; one step covers all six limbs.
    state.counters["per_animator"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(animators.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AnimatorStep)->Arg(100);

}  // namespace
