// The renderer under the software rasteriser: a course of 2,000 meshes in four materials at
// 540 x 960, against a frame that only clears the screen, in one run. A frame is the engine's
// frame with its drawing, the swap and a glFinish, so the rasteriser's threads are counted. Needs a
// display (run it under xvfb-run); without one both benchmarks stop with an error. "drawn"
// counts the pieces drawn, "triangles" what the rasteriser was handed; "plan_share" is the frame
// plan's time over the whole frame it plans (medians, the two timed in turns). Pinned to one core,
// llvmpipe starts no rasteriser threads and the calling thread does all of the work:
//
//   taskset -c 3 xvfb-run -a -s '-screen 0 1024x1024x24' build/release/bench/grimble_bench
//       --benchmark_filter=Render --benchmark_repetitions=7 --benchmark_report_aggregates_only
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/engine.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_server.h"
#include "engine/render/renderers.h"
#include "gl_window.h"
#include "stats.h"

namespace {

namespace fs = std::filesystem;
using bench::Median;
using bench::Seconds;

using bench::GlWindow;
using bench::kHeight;
using bench::kWidth;
constexpr int kPieces = 2000;

using Clock = std::chrono::steady_clock;

// Rows of pieces ahead of a camera that sees all of them, in four paints: boxes, cylinders
// and spheres, or boxes only (the platform pieces of a level).
void BuildCourse(bool onlyBoxes) {
    engine::GameObject* camera = engine::CreateObject("Camera");
    camera->transform().SetPosition({0, 15, -25});
    camera->transform().SetEulerAngles({20, 0, 0});
    camera->AddComponent<engine::Camera>();
    const engine::PrimitiveShape shapes[] = {engine::PrimitiveShape::Box,
                                             engine::PrimitiveShape::Cylinder,
                                             engine::PrimitiveShape::Sphere};
    std::shared_ptr<const engine::Material> paints[4];
    const engine::Color colors[] = {
        {1, 0.8f, 0.2f, 1}, {0.3f, 0.7f, 1, 1}, {0.5f, 0.9f, 0.4f, 1}, {1, 0.4f, 0.4f, 1}};
    for (int i = 0; i < 4; ++i) {
        auto m = std::make_shared<engine::Material>();
        m->color = colors[i];
        paints[i] = m;
    }
    for (int i = 0; i < kPieces; ++i) {
        engine::GameObject* piece = engine::CreateObject("Piece");
        piece->transform().SetPosition(
            {static_cast<float>(i % 10) * 1.5f - 6.75f, 0.0f, static_cast<float>(i / 10) * 2.0f});
        piece->AddComponent<engine::MeshFilter>()->shape = onlyBoxes ? shapes[0] : shapes[i % 3];
        piece->AddComponent<engine::MeshRenderer>()->SetMaterial(paints[(i / 3) % 4]);
    }
}

// What the software rasteriser is bound by: the triangles a camera pass hands it.
size_t Triangles(const engine::CameraPass& pass) {
    size_t count = 0;
    for (const engine::MeshBatch& b : pass.batches)
        count += b.mesh->indices.size() / 3 * b.instances.size();
    return count;
}

void BM_RenderCourse(benchmark::State& state) {
    int64_t course = state.range(0);  // 0: clear only; 1: three shapes; 2: boxes only
    GlWindow window;
    if (!window.context) {
        state.SkipWithError("no OpenGL 3.3 window (run under xvfb-run)");
        return;
    }
    std::string dataName = (fs::temp_directory_path() / "render_bench_XXXXXX").string();
    if (!mkdtemp(dataName.data())) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    {
        engine::Engine engine(engine::EngineConfig{dataName, dataName, true, 1});
        engine::GetScreen().SetSize(kWidth, kHeight);
        std::string error;
        auto backend = engine::MakeGlRenderBackend(&error);
        if (!backend) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto& server = engine.AddServer(std::make_unique<engine::RenderServer>(std::move(backend)));
        if (course != 0)
            BuildCourse(course == 2);
        else
            engine::CreateObject("Camera")->AddComponent<engine::Camera>();
        // Each frame is timed whole, and the plan of it once more on its own just before: the
        // plan's share of the frame it plans, both medians.
        engine::FramePlan plan;
        std::vector<double> plans, frames;
        for (auto _ : state) {
            auto t0 = Clock::now();
            engine::BuildFramePlan({kWidth, kHeight}, plan);
            auto t1 = Clock::now();
            engine.RunHeadlessFrame();
            SDL_GL_SwapWindow(window.window);
            glFinish();
            auto t2 = Clock::now();
            plans.push_back(Seconds(t1 - t0));
            frames.push_back(Seconds(t2 - t1));
        }
        const engine::CameraPass& pass = server.lastFrame().passes.at(0);
        state.counters["plan_ms"] = Median(plans) * 1e3;
        state.counters["plan_share"] = Median(plans) / Median(frames);
        state.counters["drawn"] = static_cast<double>(pass.visible);
        state.counters["triangles"] = static_cast<double>(Triangles(pass));
        server.ReplaceBackend(nullptr);
    }
    fs::remove_all(dataName);
}
BENCHMARK(BM_RenderCourse)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("course")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
