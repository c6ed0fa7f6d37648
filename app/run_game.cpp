#include "app/run_game.h"

#include <cstdio>
#include <cstdlib>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include "engine/audio/openal_backend.h"
#include "engine/core/engine.h"
#include "engine/input/sdl_input.h"

namespace app {

RunResult RunHeadless(engine::Engine& engine, const RunOptions& options) {
    RunResult result;
    while (!engine.app().quitRequested() && (!options.frames || result.frames < *options.frames)) {
        engine.RunHeadlessFrame();
        ++result.frames;
    }
    engine.Shutdown();
    result.exitCode = engine.app().exitCode();
    return result;
}

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void UpdateScreenSize(engine::Engine& engine, SDL_Window* window) {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w > 0 && h > 0) {
        engine.input().SetScreenSize(w, h);
        glViewport(0, 0, w, h);
    }
}

// Hands window events to the engine; false once the window was closed.
bool PumpEvents(engine::Engine& engine, SDL_Window* window) {
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) open = false;
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: engine.NotifyFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: engine.NotifyFocus(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(engine, window); break;
                default: break;
            }
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11) {
            bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        engine::FeedSdlEvent(engine.input(), event);
    }
    return open;
}

}  // namespace

// On Linux a window needs an X11 or Wayland display; without one SDL would try console
// drivers and print noise of its own before failing, or "succeed" with no screen at all.
bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

std::optional<RunResult> RunWindow(engine::Engine& engine, const RunOptions& options) {
    if (!HasDisplay()) {
        std::fputs("grimble: no display to open a window on (DISPLAY is not set); run with --headless\n",
                   stderr);
        return std::nullopt;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "grimble: no display to open a window on (%s); run with --headless\n",
                     SDL_GetError());
        return std::nullopt;
    }
    Window w;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w.window = SDL_CreateWindow("Grimble Bridge", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.windowSize.x, options.windowSize.y,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window || !(w.context = SDL_GL_CreateContext(w.window))) {
        std::fprintf(stderr, "grimble: cannot open a window with OpenGL 3.3 (%s); run with --headless\n",
                     SDL_GetError());
        return std::nullopt;
    }
    SDL_GL_SetSwapInterval(0);
    UpdateScreenSize(engine, w.window);
    if (auto* audio = engine.FindServer<engine::AudioServer>()) engine::UseOpenAlSpeakers(*audio);

    RunResult result;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!engine.app().quitRequested() && (!options.frames || result.frames < *options.frames)) {
        if (!PumpEvents(engine, w.window)) engine.app().Quit(0);
        Uint64 now = SDL_GetPerformanceCounter();
        auto delta = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
        last = now;
        glClearColor(0.55f, 0.78f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        engine.RunFrame(delta);
        SDL_GL_SwapWindow(w.window);
        ++result.frames;
        // Sleep off what is left of the frame instead of spinning.
        double target = 1.0 / engine.time().targetFrameRate();
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
        if (spent < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
    }
    engine.Shutdown();
    result.exitCode = engine.app().exitCode();
    return result;
}

std::string SummaryJson(engine::Engine& engine, const RunResult& result) {
    nlohmann::ordered_json summary;
    summary["frames"] = result.frames;
    summary["gameTime"] = engine.time().time();
    summary["exitCode"] = result.exitCode;
    nlohmann::json scenes = nlohmann::json::array();
    for (engine::Scene* s : engine.scenes().loadedScenes()) scenes.push_back(s->name());
    summary["scenes"] = scenes;
    summary["objects"] = engine.scenes().AllObjects(true).size();
    summary["behavioursUpdated"] = engine.world().listedCount();
    return summary.dump();
}

}  // namespace app
