// The load of a big level through the engine: a 5,000-object scene file read, built and
// woken by SceneManager::LoadNow. The parsed file is cached by path and modification time,
// so a cold load (the file changed since the last read) and a warm reload (the parse is
// reused) are measured apart, and the parse alone shows its share of the cold load.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kRoots = 250;
constexpr int kPlanksPerRoot = 4;
constexpr int kBoltsPerPlank = 3;
constexpr int kCoinsPerRoot = 3;
constexpr int kObjectsPerRoot = 1 + kPlanksPerRoot * (1 + kBoltsPerPlank) + kCoinsPerRoot;
constexpr int kObjects = kRoots * kObjectsPerRoot;
static_assert(kObjects == 5'000);

// Stand-ins for the game's components: a handful of fields of the usual kinds.
class BenchRunner : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<BenchRunner>& c) {
        c.Field("speed", &BenchRunner::speed)
            .Field("lane", &BenchRunner::lane)
            .Field("offset", &BenchRunner::offset)
            .Field("label", &BenchRunner::label)
            .Field("follow", &BenchRunner::follow);
    }
    float speed = 1.0f;
    int lane = 0;
    glm::vec3 offset{0.0f};
    std::string label;
    engine::Handle<engine::GameObject> follow;
};
GRIMBLE_COMPONENT(BenchRunner)

class BenchPickup : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<BenchPickup>& c) {
        c.Field("value", &BenchPickup::value)
            .Field("radius", &BenchPickup::radius)
            .Field("spins", &BenchPickup::spins)
            .Field("sound", &BenchPickup::sound)
            .Field("owner", &BenchPickup::owner);
    }
    int value = 1;
    float radius = 0.5f;
    bool spins = false;
    std::string sound;
    engine::Handle<BenchRunner> owner;
};
GRIMBLE_COMPONENT(BenchPickup)

json Ref(int object) {
    return {{"ref", "o" + std::to_string(object)}};
}

json Runner(int n, int follow) {
    return {{"type", "BenchRunner"},
            {"fields",
             {{"speed", 2.5 + n * 0.125},
              {"lane", n % 3 - 1},
              {"offset", {n * 0.5, 1.25, -n * 0.75}},
              {"label", "runner " + std::to_string(n)},
              {"follow", Ref(follow)}}}};
}

json Pickup(int n, int owner) {
    return {{"type", "BenchPickup"},
            {"fields",
             {{"value", 10 + n % 7},
              {"radius", 0.25 + (n % 5) * 0.1},
              {"spins", n % 2 == 0},
              {"sound", "sfx/pickup_" + std::to_string(n % 4)},
              {"owner", Ref(owner)}}}};
}

json SceneObject(int n, const std::string& name, const std::string& tag) {
    return {{"name", name},
            {"id", "o" + std::to_string(n)},
            {"tag", tag},
            {"position", {n * 0.25, (n % 10) * 0.5, n * 1.5}}};
}

// One stretch of bridge: a segment, its planks with their bolts, and coins above it.
json Segment(int r, int& next) {
    const int root = next++;
    json segment = SceneObject(root, "Segment" + std::to_string(r), "Bridge");
    const int nextRoot = (root + kObjectsPerRoot) % kObjects;
    segment["components"] = {Runner(root, nextRoot), Pickup(root, root)};
    json children = json::array();
    for (int p = 0; p < kPlanksPerRoot; ++p) {
        const int plankId = next++;
        json plank = SceneObject(plankId, "Plank" + std::to_string(p), "Plank");
        plank["rotation"] = {0.0, p * 15.0, 0.0};
        plank["layer"] = 9;
        plank["components"] = {Runner(plankId, root)};
        json bolts = json::array();
        for (int b = 0; b < kBoltsPerPlank; ++b) {
            const int bolt = next++;
            json o = SceneObject(bolt, "Bolt" + std::to_string(b), "Bolt");
            o["components"] = {Pickup(bolt, root)};
            bolts.push_back(std::move(o));
        }
        plank["children"] = std::move(bolts);
        children.push_back(std::move(plank));
    }
    for (int c = 0; c < kCoinsPerRoot; ++c) {
        const int coin = next++;
        json o = SceneObject(coin, "Coin" + std::to_string(c), "Coin");
        o["layer"] = "Coin";
        o["scale"] = {0.5, 0.5, 0.5};
        o["components"] = {Runner(coin, root + 1 + c * (1 + kBoltsPerPlank)), Pickup(coin, root)};
        children.push_back(std::move(o));
    }
    segment["children"] = std::move(children);
    return segment;
}

json BigScene() {
    json objects = json::array();
    int next = 0;
    for (int r = 0; r < kRoots; ++r) objects.push_back(Segment(r, next));
    return {{"objects", std::move(objects)}};
}

// A content folder holding the big scene and a manifest naming it, plus a data folder;
// both removed at the end.
class BigContent {
  public:
    BigContent() {
        std::string pattern = (fs::temp_directory_path() / "scene_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root_ = pattern;
        fs::create_directory(root_ / "data");
        std::ofstream(root_ / "manifest.json")
            << R"({"scenes": [{"name": "big", "file": "big.json"}], "assets": []})";
        std::ofstream(sceneFile()) << BigScene().dump(2);
    }
    ~BigContent() {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }
    bool ok() const { return !root_.empty() && fs::exists(sceneFile()); }  // false: not written
    fs::path folder() const { return root_; }
    fs::path dataFolder() const { return root_ / "data"; }
    fs::path sceneFile() const { return root_ / "big.json"; }

    // Gives the scene file a modification time it never had, so the next read parses it.
    // Returns the document parsed so far: the caller holds it through the next read and
    // frees it outside the measurement, since a first load has no older parse to free.
    std::shared_ptr<const engine::JsonTree> Invalidate() {
        std::string error;
        std::shared_ptr<const engine::JsonTree> previous =
            engine::ReadJsonFile(sceneFile(), &error);
        const fs::file_time_type written = fs::last_write_time(sceneFile());
        fs::last_write_time(sceneFile(), written + std::chrono::seconds(1));
        return previous;
    }

  private:
    fs::path root_;
};

// An engine with the big scene in its build list, for as long as the benchmark runs.
struct LoadBench {
    BigContent content;
    engine::Engine engine{engine::EngineConfig{content.dataFolder(), content.folder(), true, 1}};

    // False (and the benchmark skipped) when the content or the manifest is unusable.
    bool Ready(benchmark::State& state) {
        std::string error;
        if (!content.ok()) error = "cannot write the scene file";
        if (error.empty() && !engine.LoadContent(&error)) error = "manifest: " + error;
        if (!error.empty()) state.SkipWithError(error.c_str());
        return error.empty();
    }

    // Timed: one full load of the scene. Untimed: the check of what it built, the unload.
    bool LoadOnce(benchmark::State& state) {
        engine::Scene* scene = engine.scenes().LoadNow("big");
        state.PauseTiming();
        const bool built =
            scene && engine.scenes().AllObjects(true).size() == static_cast<size_t>(kObjects);
        if (!built) state.SkipWithError("the big scene did not load whole");
        engine.scenes().UnloadAllNow();
        state.ResumeTiming();
        return built;
    }

    void Report(benchmark::State& state) const {
        state.counters["per_object"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
};

// Cold: the file changed since the last read, so the load reads and parses it again.
void BM_SceneLoad_Cold(benchmark::State& state) {
    LoadBench bench;
    if (!bench.Ready(state)) return;
    std::shared_ptr<const engine::JsonTree> previous;
    for (auto _ : state) {
        state.PauseTiming();
        previous = bench.content.Invalidate();
        state.ResumeTiming();
        if (!bench.LoadOnce(state)) break;
    }
    bench.Report(state);
}

// Warm: the same file again; the parse is reused, only the build and the wake remain.
void BM_SceneLoad_Warm(benchmark::State& state) {
    LoadBench bench;
    if (!bench.Ready(state)) return;
    if (!bench.engine.scenes().LoadNow("big")) {
        state.SkipWithError("the big scene did not load");
        return;
    }
    bench.engine.scenes().UnloadAllNow();
    for (auto _ : state) {
        if (!bench.LoadOnce(state)) break;
    }
    bench.Report(state);
}

// The read and parse alone, the part of a cold load that a warm reload skips.
void BM_SceneParse_Cold(benchmark::State& state) {
    BigContent content;
    if (!content.ok()) {
        state.SkipWithError("cannot write the scene file");
        return;
    }
    std::string error;
    std::shared_ptr<const engine::JsonTree> previous;
    for (auto _ : state) {
        state.PauseTiming();
        previous = content.Invalidate();
        state.ResumeTiming();
        if (!engine::ReadJsonFile(content.sceneFile(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

BENCHMARK(BM_SceneLoad_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoad_Warm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneParse_Cold)->Unit(benchmark::kMillisecond);

}  // namespace
