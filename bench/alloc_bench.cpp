// Heap allocations in steady frames of the shipped game, counted by this benchmark's own
// allocation counter: operator new is replaced for the whole benchmark program and counts while
// a measurement runs. Two scenes of play, each headless (the interface draws nothing, no frame
// is planned) and as the window runs them (interface quads and frame plans made, the headless
// backend standing in for OpenGL):
//   - the main scene at rest: 600 frames after it settled;
//   - the bot in level 3: the frames while the level is in play ("IsStart" is 1), 600 at most.
// The figure is allocations per frame; when it is not zero the call sites are printed, most
// frequent first, with the functions that called operator new.
//
//   build/release/bench/grimble_bench --benchmark_filter=Allocations
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "engine/ads/test_mode_ads.h"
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

namespace {

// ---- The counter ------------------------------------------------------------------------------

constexpr int kSiteDepth = 4;      // operator new, then the three callers above it
constexpr size_t kMaxSites = 512;  // distinct call stacks kept; more are counted, not listed

struct Site {
    std::array<void*, kSiteDepth> frames{};
    long count = 0;
};

std::atomic<bool> g_counting{false};
bool g_inCounter = false;  // backtrace itself must not count
long g_allocations = 0;
std::array<Site, kMaxSites> g_sites;
size_t g_siteCount = 0;

void Record() {
    ++g_allocations;
    if (g_inCounter) return;
    g_inCounter = true;
    std::array<void*, kSiteDepth + 1> frames{};
    int n = backtrace(frames.data(), static_cast<int>(frames.size()));
    Site site;
    for (int i = 1; i < n; ++i)
        site.frames[static_cast<size_t>(i - 1)] = frames[static_cast<size_t>(i)];
    auto end = g_sites.begin() + static_cast<std::ptrdiff_t>(g_siteCount);
    auto found =
        std::find_if(g_sites.begin(), end, [&](const Site& s) { return s.frames == site.frames; });
    if (found != end) {
        ++found->count;
    } else if (g_siteCount < kMaxSites) {
        site.count = 1;
        g_sites[g_siteCount++] = site;
    }
    g_inCounter = false;
}

void* Allocate(size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) Record();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t align) {
    if (g_counting.load(std::memory_order_relaxed)) Record();
    auto alignment = static_cast<size_t>(align);
    size_t rounded = (std::max<size_t>(size, 1) + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded)) return p;
    throw std::bad_alloc();
}

void StartCounting() {
    void* warm[2];
    backtrace(warm, 2);  // its first call loads what it needs, which allocates
    g_allocations = 0;
    g_siteCount = 0;
    g_counting = true;
}

long StopCounting() {
    g_counting = false;
    return g_allocations;
}

// The call sites, most frequent first, on stderr.
void PrintSites(const char* what, long frames) {
    std::sort(g_sites.begin(), g_sites.begin() + static_cast<std::ptrdiff_t>(g_siteCount),
              [](const Site& a, const Site& b) { return a.count > b.count; });
    std::fprintf(stderr, "%s: %ld allocations in %ld frames, by call site:\n", what, g_allocations,
                 frames);
    for (size_t i = 0; i < std::min<size_t>(g_siteCount, 25); ++i) {
        const Site& s = g_sites[i];
        std::fprintf(stderr, "  %6ld\n", s.count);
        char** names = backtrace_symbols(s.frames.data(), kSiteDepth);
        for (int f = 1; f < kSiteDepth && names; ++f)
            std::fprintf(stderr, "         %s\n", names[f]);
        std::free(names);
    }
}

// ---- The game, as the app runs it -------------------------------------------------------------

struct Game : bench::BenchGame {
    explicit Game(bool window) : BenchGame("alloc") {
        if (!AddServers()) return;
        // The window's frames are drawn; the headless game's only laid out.
        engine->FindServer<engine::ui::UiServer>()->SetDrawing(window);
        engine::FindRender()->SetPlanning(window);
        engine::GetScreen().SetSize(540, 960);
        LoadContent();
    }
    void Frame() { engine->RunHeadlessFrame(); }
};

constexpr long kFrames = 600;

void Report(benchmark::State& state, const char* what, long allocations, long frames) {
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    if (allocations > 0) PrintSites(what, frames);
}

void BM_AllocationsMainAtRest(benchmark::State& state) {
    bool window = state.range(0) != 0;
    for (auto _ : state) {
        Game g(window);
        if (!g.ok || !g.engine->scenes().LoadNow("main")) {
            state.SkipWithError("the game did not start");
            return;
        }
        for (int i = 0; i < 120; ++i) g.Frame();
        StartCounting();
        for (long i = 0; i < kFrames; ++i) g.Frame();
        long allocations = StopCounting();
        Report(state, window ? "main at rest, window" : "main at rest, headless", allocations,
               kFrames);
    }
}

void BM_AllocationsBotInLevel3(benchmark::State& state) {
    bool window = state.range(0) != 0;
    for (auto _ : state) {
        Game g(window);
        game::StartUp::OverrideTestingLevel(3);
        if (!g.ok || !g.engine->scenes().LoadNow("main")) {
            state.SkipWithError("the game did not start");
            return;
        }
        auto* bot = engine::CreateObject("Bot")->AddComponent<game::Bot>();
        bot->firstLevel = bot->lastLevel = 3;
        engine::PreferenceStore& prefs = g.engine->prefs();
        long frames = 0;
        long allocations = 0;
        bool played = false;
        // Into play, then settled a second, then counted while the level is in play.
        for (int i = 0; i < 3000 && prefs.GetInt("IsStart") != 1; ++i) g.Frame();
        for (int i = 0; i < 60; ++i) g.Frame();
        StartCounting();
        while (frames < kFrames && prefs.GetInt("IsStart") == 1 && !bot->finished()) {
            g.Frame();
            ++frames;
            played = true;
        }
        allocations = StopCounting();
        if (!played) {
            state.SkipWithError("the bot never got level 3 into play");
            return;
        }
        Report(state, window ? "bot in level 3, window" : "bot in level 3, headless", allocations,
               frames);
    }
}

BENCHMARK(BM_AllocationsMainAtRest)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllocationsBotInLevel3)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
