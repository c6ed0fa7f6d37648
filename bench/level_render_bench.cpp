// A real level in the window: a level in play (the render targets are set on level 8) at 540 x 960
// on OpenGL (llvmpipe under Xvfb), the bot driving, every frame the game's whole frame with its
// drawing, the swap and a glFinish. In one run, in turns frame by frame:
//   - "instanced": the level as its pieces, each an instance of its batch;
//   - "combined": the course's and the scenery's static pieces merged by MeshCombiner;
//   - "premerged": exactly the triangles the instanced frame drew, merged beforehand into one
//     mesh for each material and tint, and the interface's quads of that frame merged into one
//     batch for each picture (and clip), drawn alone, nothing else of a frame around them;
//   - "premerged scene": the same without the interface's quads, the 3D triangles alone.
// The figures are medians: each frame's time, "real_over_premerged" (the level as shipped, over
// the pre-merged draw of all of its triangles, the interface's included),
// "real_over_premerged_scene" (over the 3D triangles alone, a baseline that leaves out what the
// real frame draws on top), "combined_over_instanced", and "engine_cpu_share": the
// engine's own CPU work (the frame less the backend's drawing, the swap and glFinish) over the
// window frame's whole time, for the level as shipped. Pinned to one core, llvmpipe starts no
// rasteriser threads and the calling thread does all of the work:
//
//   taskset -c 3 xvfb-run -a -s '-screen 0 1024x1024x24' build/release/bench/grimble_bench
//       --benchmark_filter=RenderLevel/level:8
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "bench_game.h"
#include "engine/ads/test_mode_ads.h"
#include "engine/audio/audio_server.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics_server.h"
#include "engine/render/gl_backend.h"
#include "engine/render/mesh_combine.h"
#include "engine/render/render_server.h"
#include "engine/render/renderers.h"
#include "engine/render/screenshot.h"
#include "engine/stack/standard_servers.h"
#include "engine/ui/ui_server.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameEvents.h"
#include "game/shell/StartUp.h"
#include "game/util/Bot.h"
#include "game/util/MeshCombiner.h"
#include "gl_window.h"
#include "stats.h"

namespace {

namespace fs = std::filesystem;
using bench::Median;
using bench::Seconds;
using Clock = std::chrono::steady_clock;

constexpr int kTurns = 240;  // of the three frames each

// The OpenGL backend with a stopwatch on its drawing.
class TimedBackend : public engine::RenderBackend {
  public:
    explicit TimedBackend(std::unique_ptr<engine::RenderBackend> inner)
        : inner_(std::move(inner)) {}
    void DrawFrame(const engine::FramePlan& plan, const engine::DrawList2D& overlay) override {
        auto start = Clock::now();
        inner_->DrawFrame(plan, overlay);
        lastSeconds = Seconds(Clock::now() - start);
    }
    std::string name() const override { return inner_->name(); }
    double lastSeconds = 0.0;

  private:
    std::unique_ptr<engine::RenderBackend> inner_;
};

// The level's static pieces, switchable between their own renderers and the combined ones.
struct Variants {
    std::vector<engine::MeshRenderer*> pieces;
    std::vector<engine::MeshRenderer*> combined;
    void Show(bool combine) {
        for (engine::MeshRenderer* r : pieces) r->SetEnabled(!combine);
        for (engine::MeshRenderer* r : combined) r->SetEnabled(combine);
    }
};

engine::GameObject* RootNamed(const engine::Scene& scene, const std::string& name) {
    for (engine::GameObject* root : scene.rootObjects())
        if (root->name() == name) return root;
    return nullptr;
}

// Combines the course and the scenery when the scene has not, and lists both sides.
Variants CombineLevel(engine::Scene& level) {
    Variants v;
    for (const char* name : {"Course", "Scenery"}) {
        engine::GameObject* root = RootNamed(level, name);
        if (!root) continue;
        auto* combiner = root->GetComponent<game::MeshCombiner>();
        if (!combiner) {
            combiner = root->AddComponent<game::MeshCombiner>();
            combiner->Combine();
        }
        for (const auto& h : combiner->combinedRenderers()) v.combined.push_back(h.Get());
        for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>()) {
            bool isCombined =
                std::find(v.combined.begin(), v.combined.end(), r) != v.combined.end();
            if (!isCombined && !r->enabled()) v.pieces.push_back(r);
        }
    }
    return v;
}

// The triangles of a plan's passes, merged into one mesh for each material and tint, drawn with
// the same cameras: the meshes are kept and refilled, so the backend's copies are replaced.
class Premerged {
  public:
    void From(const engine::FramePlan& source) {
        plan_ = source;
        for (engine::CameraPass& pass : plan_.passes) {
            std::map<std::tuple<const engine::Material*, float, float, float, float, bool>,
                     std::vector<engine::PlacedMesh>>
                looks;
            for (const engine::MeshBatch& b : pass.batches) {
                for (const engine::InstanceData& i : b.instances) {
                    looks[{b.material, i.tint.r, i.tint.g, i.tint.b, i.tint.a, b.transparent}]
                        .push_back({b.mesh, i.model});
                }
            }
            pass.batches.clear();
            pass.effects.clear();
            for (const auto& [look, pieces] : looks) {
                auto merged =
                    engine::CombineMeshes(pieces, std::numeric_limits<size_t>::max()).at(0);
                if (used_ == meshes_.size()) meshes_.push_back(std::make_unique<engine::Mesh>());
                engine::Mesh& mesh = *meshes_[used_++];
                mesh = std::move(*merged);  // a new serial: the backend uploads it again
                engine::MeshBatch batch;
                batch.mesh = &mesh;
                batch.material = std::get<0>(look);
                batch.transparent = std::get<5>(look);
                engine::InstanceData one;
                one.tint = {std::get<1>(look), std::get<2>(look), std::get<3>(look),
                            std::get<4>(look)};
                batch.instances.push_back(one);
                pass.batches.push_back(std::move(batch));
            }
            std::stable_partition(pass.batches.begin(), pass.batches.end(),
                                  [](const engine::MeshBatch& b) { return !b.transparent; });
        }
        used_ = 0;
    }
    const engine::FramePlan& plan() const { return plan_; }

  private:
    engine::FramePlan plan_;
    std::vector<std::unique_ptr<engine::Mesh>> meshes_;
    size_t used_ = 0;
};

// The interface's quads of a frame regrouped into one batch for each picture and clip, in the
// order the groups first appear: the overlay's triangles as few draws as they can be, the way
// the scene's are merged by material. Quads of one group keep their order.
void MergeOverlay(const engine::DrawList2D& source, engine::DrawList2D& out) {
    using Key = std::pair<const engine::Image*, std::optional<glm::ivec4>>;
    std::vector<Key> order;
    for (const engine::DrawBatch2D& b : source.batches()) {
        Key key{b.texture.get(), b.clip};
        if (std::find(order.begin(), order.end(), key) == order.end()) order.push_back(key);
    }
    out.Clear();
    for (const Key& key : order) {
        for (const engine::DrawBatch2D& b : source.batches()) {
            if (Key{b.texture.get(), b.clip} != key) continue;
            // AddQuad writes a quad's corners as min, (max.x, min.y), max, (min.x, max.y).
            for (size_t v = 0; v + 3 < b.vertices.size(); v += 4) {
                const engine::Vertex2D& lo = b.vertices[v];
                const engine::Vertex2D& hi = b.vertices[v + 2];
                out.AddQuad(lo.position, hi.position, {lo.uv.x, hi.uv.y}, {hi.uv.x, lo.uv.y},
                            lo.color, b.texture, b.clip);
            }
        }
    }
}

struct WindowGame : bench::BenchGame {
    WindowGame() : BenchGame("level") {
        auto gl = engine::MakeGlRenderBackend(&error);
        if (!gl) return;
        auto timed = std::make_unique<TimedBackend>(std::move(gl));
        backend = timed.get();
        engine::StandardServers servers;  // the window game's servers, drawn through the timer
        servers.renderer = std::move(timed);
        if (!AddServers(std::move(servers))) return;
        ui = engine->FindServer<engine::ui::UiServer>();
        render = engine::FindRender();
        engine::GetScreen().SetSize(bench::kWidth, bench::kHeight);
        LoadContent();
    }
    ~WindowGame() {
        if (render) render->ReplaceBackend(nullptr);
    }
    engine::RenderServer* render = nullptr;
    engine::ui::UiServer* ui = nullptr;
    TimedBackend* backend = nullptr;
};

size_t Triangles(const engine::FramePlan& plan) {
    size_t count = 0;
    for (const engine::CameraPass& pass : plan.passes)
        for (const engine::MeshBatch& b : pass.batches)
            count += b.mesh->indices.size() / 3 * b.instances.size();
    return count;
}

size_t Draws(const engine::FramePlan& plan) {
    size_t count = 0;
    for (const engine::CameraPass& pass : plan.passes) count += pass.batches.size();
    return count;
}

// The same paused moment drawn both ways, as the player sees it: the pixels that differ by more
// than a rounding step, and both pictures written when GRIMBLE_BENCH_SHOTS names a folder.
int PixelsDiffering(WindowGame& g, Variants& variants) {
    engine::Time& time = engine::GetTime();
    float scale = time.timeScale();
    time.SetTimeScale(0.0f);
    engine::Image pictures[2];
    for (bool combine : {false, true}) {
        variants.Show(combine);
        for (int i = 0; i < 2; ++i) g.engine->RunHeadlessFrame();
        pictures[combine ? 1 : 0] = engine::ReadFramebuffer({bench::kWidth, bench::kHeight});
    }
    time.SetTimeScale(scale);
    if (const char* folder = std::getenv("GRIMBLE_BENCH_SHOTS")) {
        std::string error;
        engine::WritePng(fs::path(folder) / "level_instanced.png", pictures[0], &error);
        engine::WritePng(fs::path(folder) / "level_combined.png", pictures[1], &error);
    }
    int differing = 0;
    const std::vector<uint8_t>& a = pictures[0].rgba;
    const std::vector<uint8_t>& b = pictures[1].rgba;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        bool same = true;
        for (size_t c = 0; c < 3; ++c) same = same && std::abs(a[i + c] - b[i + c]) <= 8;
        differing += same ? 0 : 1;
    }
    return differing;
}

void BM_RenderLevel(benchmark::State& state) {
    const auto kLevel = static_cast<int>(state.range(0));
    bench::GlWindow window;
    if (!window.context) {
        state.SkipWithError("no OpenGL 3.3 window (run under xvfb-run)");
        return;
    }
    WindowGame g;
    game::StartUp::OverrideTestingLevel(kLevel);
    if (!g.ok || !g.engine->scenes().LoadNow("main")) {
        state.SkipWithError(("the game did not start: " + g.error).c_str());
        return;
    }
    auto* bot = engine::CreateObject("Bot")->AddComponent<game::Bot>();
    bot->firstLevel = bot->lastLevel = kLevel;
    engine::PreferenceStore& prefs = g.engine->prefs();
    auto frame = [&] {
        g.engine->RunHeadlessFrame();
        SDL_GL_SwapWindow(window.window);
        glFinish();
    };
    for (int i = 0; i < 3000 && prefs.GetInt("IsStart") != 1; ++i) frame();
    for (int i = 0; i < 30; ++i) frame();
    engine::Scene* level = g.engine->scenes().GetSceneByName("level" + std::to_string(kLevel));
    if (prefs.GetInt("IsStart") != 1 || !level) {
        state.SkipWithError("the bot never got the level into play");
        return;
    }
    // The level as shipped: combined when its scene asks for it.
    engine::GameObject* course = RootNamed(*level, "Course");
    bool shippedCombined = course && course->GetComponent<game::MeshCombiner>() != nullptr;
    Variants variants = CombineLevel(*level);
    state.counters["pixels_differing"] = PixelsDiffering(g, variants);
    Premerged premerged;
    engine::DrawList2D noOverlay;
    engine::DrawList2D mergedOverlay;
    std::vector<double> instanced, combined, merged, mergedWithHud, cpuShare, sceneOnly, withoutHud;
    size_t overlayQuads = 0, overlayDraws = 0;
    size_t triangles = 0, draws = 0, combinedDraws = 0, mergedDraws = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns && prefs.GetInt("IsStart") == 1; ++turn) {
            for (bool combine : {false, true}) {
                variants.Show(combine);
                auto start = Clock::now();
                g.engine->RunHeadlessFrame();
                double drawing = g.backend->lastSeconds;
                auto ran = Clock::now();
                SDL_GL_SwapWindow(window.window);
                glFinish();
                double whole = Seconds(Clock::now() - start);
                (combine ? combined : instanced).push_back(whole);
                if (combine == shippedCombined)
                    cpuShare.push_back((Seconds(ran - start) - drawing) / whole);
                if (combine) {
                    combinedDraws = Draws(g.render->lastFrame());
                    continue;
                }
                auto sceneStart = Clock::now();
                g.backend->DrawFrame(g.render->lastFrame(), noOverlay);
                SDL_GL_SwapWindow(window.window);
                glFinish();
                sceneOnly.push_back(Seconds(Clock::now() - sceneStart));
                overlayQuads = g.render->lastOverlayQuads();
                overlayDraws = g.render->overlay().batches().size();
                MergeOverlay(g.render->overlay(), mergedOverlay);  // before the next frame
                g.ui->SetDrawing(false);
                auto bareStart = Clock::now();
                g.engine->RunHeadlessFrame();
                SDL_GL_SwapWindow(window.window);
                glFinish();
                withoutHud.push_back(Seconds(Clock::now() - bareStart));
                g.ui->SetDrawing(true);
                triangles = Triangles(g.render->lastFrame());
                draws = Draws(g.render->lastFrame());
                premerged.From(g.render->lastFrame());
                mergedDraws = Draws(premerged.plan());
                g.backend->DrawFrame(premerged.plan(), noOverlay);  // uploads the meshes
                glFinish();
                auto mergedStart = Clock::now();
                g.backend->DrawFrame(premerged.plan(), noOverlay);
                SDL_GL_SwapWindow(window.window);
                glFinish();
                merged.push_back(Seconds(Clock::now() - mergedStart));
                auto mergedHudStart = Clock::now();
                g.backend->DrawFrame(premerged.plan(), mergedOverlay);
                SDL_GL_SwapWindow(window.window);
                glFinish();
                mergedWithHud.push_back(Seconds(Clock::now() - mergedHudStart));
            }
        }
    }
    variants.Show(shippedCombined);
    double real = Median(shippedCombined ? combined : instanced);
    state.counters["frames"] = static_cast<double>(instanced.size());
    state.counters["instanced_ms"] = Median(instanced) * 1e3;
    state.counters["combined_ms"] = Median(combined) * 1e3;
    state.counters["premerged_ms"] = Median(mergedWithHud) * 1e3;
    state.counters["premerged_scene_ms"] = Median(merged) * 1e3;
    state.counters["instanced_scene_ms"] = Median(sceneOnly) * 1e3;
    state.counters["instanced_without_hud_ms"] = Median(withoutHud) * 1e3;
    state.counters["hud_quads"] = static_cast<double>(overlayQuads);
    state.counters["hud_draws"] = static_cast<double>(overlayDraws);
    state.counters["premerged_hud_draws"] = static_cast<double>(mergedOverlay.batches().size());
    state.counters["real_over_premerged"] = real / Median(mergedWithHud);
    state.counters["real_over_premerged_scene"] = real / Median(merged);
    state.counters["combined_over_instanced"] = Median(combined) / Median(instanced);
    state.counters["engine_cpu_share"] = Median(cpuShare);
    state.counters["shipped_combined"] = shippedCombined ? 1 : 0;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["draws"] = static_cast<double>(draws);
    state.counters["combined_draws"] = static_cast<double>(combinedDraws);
    state.counters["premerged_draws"] = static_cast<double>(mergedDraws);
}
BENCHMARK(BM_RenderLevel)
    ->ArgName("level")
    ->DenseRange(1, 14)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
