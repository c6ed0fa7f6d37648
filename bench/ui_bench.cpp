// The cost of the interface in a frame: the ui-demo scene (every widget, 50 objects, a dozen
// texts) laid out twice, routed and drawn into the overlay, on a full-HD portrait screen;
// against the same scene without the interface server, so the ratio is the interface's share.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/render/render_server.h"
#include "engine/stack/standard_servers.h"
#include "engine/ui/ui_server.h"

namespace {

namespace fs = std::filesystem;

void RunDemo(benchmark::State& state, bool withInterface) {
    std::string pattern = (fs::temp_directory_path() / "ui_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    {
        engine::Engine engine(engine::EngineConfig{pattern, GRIMBLE_CONTENT_DIR, true, 1});
        std::string error;
        engine::StandardServers servers;  // the interface alone, drawing into the overlay
        servers.audio = servers.ads = servers.physics = false;
        servers.interface = withInterface;
        if (!engine::AddStandardServers(engine, std::move(servers), &error) ||
            !engine.LoadContent(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine::RenderServer& render = *engine::FindRender();
        render.SetPlanning(false);  // the scene's own drawing is not what is measured
        engine::GetScreen().SetSize(1080, 1920);
        engine.scenes().LoadNow("ui-demo");
        engine.RunHeadlessFrame();  // glyphs are rasterised here, outside the measurement
        for (auto _ : state) engine.RunHeadlessFrame();
        size_t quads = 0;
        for (const auto& batch : render.overlay().batches()) quads += batch.indices.size() / 6;
        state.counters["quads"] = static_cast<double>(quads);
        state.counters["batches"] = static_cast<double>(render.overlay().batches().size());
    }
    std::error_code ec;
    fs::remove_all(pattern, ec);
}

void BM_UiDemoFrame(benchmark::State& state) {
    RunDemo(state, true);
}
void BM_UiDemoFrame_NoInterface(benchmark::State& state) {
    RunDemo(state, false);
}

BENCHMARK(BM_UiDemoFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiDemoFrame_NoInterface)->Unit(benchmark::kMicrosecond);

}  // namespace
