// The cost of the frame loop's dispatch to behaviours: 10,000 behaviours with trivial hooks,
// so what is measured is the engine's walk over its update list, not the game's work.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBehaviours = 10'000;

// Hooks run by every benchmark; the count proves the engine called each one.
uint64_t g_hookCalls = 0;

class Ticker : public engine::Behaviour {
  protected:
    void Update() override { ++g_hookCalls; }
};

class ThreeHookTicker : public engine::Behaviour {
  protected:
    void FixedUpdate() override { ++g_hookCalls; }
    void Update() override { ++g_hookCalls; }
    void LateUpdate() override { ++g_hookCalls; }
};

// A player data folder of its own, removed at the end.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "frame_bench_XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }  // empty when it could not be made

  private:
    fs::path path_;
};

// Runs headless frames over kBehaviours objects carrying a T each; reports the time per
// hook call (the frame divided by the hooks it ran) and per behaviour.
template <class T>
void RunFrames(benchmark::State& state) {
    TempFolder data;
    if (data.path().empty()) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    engine::Engine engine(engine::EngineConfig{data.path(), data.path(), true, 1});
    for (int i = 0; i < kBehaviours; ++i) {
        engine::CreateObject("Ticker")->AddComponent<T>();
    }
    engine.RunHeadlessFrame();  // the starts happen here, outside the measurement
    if (engine.world().listedCount() != static_cast<size_t>(kBehaviours)) {
        state.SkipWithError("not every behaviour is listed for updates");
        return;
    }
    g_hookCalls = 0;
    for (auto _ : state) engine.RunHeadlessFrame();

    const double frames = static_cast<double>(state.iterations());
    const auto kTimePerCount = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["per_hook_call"] =
        benchmark::Counter(static_cast<double>(g_hookCalls), kTimePerCount);
    state.counters["per_behaviour"] = benchmark::Counter(frames * kBehaviours, kTimePerCount);
    state.counters["hooks_per_frame"] = static_cast<double>(g_hookCalls) / frames;
}

// Update only: the frame still walks the list for FixedUpdate and LateUpdate.
void BM_FrameLoop_Update(benchmark::State& state) {
    RunFrames<Ticker>(state);
}

// FixedUpdate, Update and LateUpdate; at 60 frames a second a physics step is due in
// five frames out of six.
void BM_FrameLoop_FixedUpdateLateUpdate(benchmark::State& state) {
    RunFrames<ThreeHookTicker>(state);
}

BENCHMARK(BM_FrameLoop_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoop_FixedUpdateLateUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
