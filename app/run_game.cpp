#include "app/run_game.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include "app/mouse_touch.h"
#include "app/session.h"
#include "app/x11_window.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/data_folder.h"
#include "engine/render/game_viewport.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_server.h"
#include "engine/render/screenshot.h"
#include "engine/ui/ui_server.h"

namespace app {

namespace {

// One frame with the session's bookkeeping around it: a replay's events go in before it, the
// state hash is taken after it.
void RunOneFrame(engine::Engine& engine, const RunOptions& options, long frame, float delta) {
    if (options.replay) options.replay->BeforeFrame(engine, frame);
    engine.RunFrame(delta);
    if (options.recorder) options.recorder->AfterFrame();
    if (options.replay) options.replay->AfterFrame(engine, frame);
}

bool Diverged(const RunOptions& options) {
    return options.replay && options.replay->divergedAt();
}

float FixedDelta(engine::Engine& engine) {
    return 1.0f / static_cast<float>(engine.time().targetFrameRate());
}

}  // namespace

RunResult RunHeadless(engine::Engine& engine, const RunOptions& options) {
    engine::GetScreen().SetSize(options.windowSize.x, options.windowSize.y);
    auto* render = engine.FindServer<engine::RenderServer>();
    if (!render) {
        render = &engine.AddServer(std::make_unique<engine::RenderServer>(
            std::make_unique<engine::HeadlessRenderBackend>()));
    }
    // Nobody sees these frames: the interface lays out and takes pointers but draws nothing,
    // and no frame is planned. The last frame is drawn once more at the end for the summary.
    auto* ui = engine.FindServer<engine::ui::UiServer>();
    if (ui) ui->SetDrawing(false);
    render->SetPlanning(false);
    RunResult result;
    while (!engine::GetApp().quitRequested() && !Diverged(options) &&
           (!options.frames || result.frames < *options.frames)) {
        RunOneFrame(engine, options, result.frames, FixedDelta(engine));
        ++result.frames;
    }
    if (ui) {
        ui->SetDrawing(true);
        ui->Render();
    }
    render->SetPlanning(true);
    render->Render();
    engine.Shutdown();
    result.exitCode = engine::GetApp().exitCode();
    return result;
}

class GameWindow {
  public:
    GameWindow() = default;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

void GameWindowDeleter::operator()(GameWindow* window) const {
    delete window;
}

namespace {

// What the window tells the game, recorded when a session is: focus, pause and the screen.
glm::ivec2 WindowPoints(SDL_Window* window) {
    glm::ivec2 size = X11WindowSize(window);
    if (size.x <= 0 || size.y <= 0) SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

// The pixels the window really has to draw in (on X11 a point is a pixel).
glm::ivec2 DrawnSize(SDL_Window* window) {
    glm::ivec2 size = X11WindowSize(window);
    if (size.x <= 0 || size.y <= 0) SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    return size;
}

// The screen is the game's picture in the window, not the window: the viewport, fitted anew
// whenever the window's size changes and used alike for drawing and for the pointer.
struct WindowNotices {
    engine::Engine& engine;
    SessionRecorder* recorder;
    bool replaying;
    engine::GameViewport viewport;

    void Focus(bool focused) {
        if (recorder) recorder->Notice("focus", focused);
        engine.NotifyFocus(focused);
    }
    void Pause(bool paused) {
        if (recorder) recorder->Notice("pause", paused);
        engine.NotifyPause(paused);
    }
    glm::ivec2 drawn{0};  // the window's size the viewport was fitted to

    void Screen(SDL_Window* window) {
        glm::ivec2 drawable = DrawnSize(window);
        if (drawable.x <= 0 || drawable.y <= 0) return;
        drawn = drawable;
        viewport = engine::FitGameViewport(drawable);
        if (auto* render = engine.FindServer<engine::RenderServer>()) render->SetViewport(viewport);
        // A replay keeps the recorded screen; its picture only moves in the window.
        if (replaying) return;
        if (recorder) recorder->Notice("screen", viewport.size.x, viewport.size.y);
        engine::GetScreen().SetSize(viewport.size.x, viewport.size.y);
    }
};

// Window and application events that reach the behaviours as pause and focus notices.
void NoticeWindowEvent(WindowNotices& notices, SDL_Window* window, const SDL_Event& event) {
    if (event.type == SDL_APP_WILLENTERBACKGROUND) notices.Pause(true);
    if (event.type == SDL_APP_DIDENTERFOREGROUND) notices.Pause(false);
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            notices.Focus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            notices.Focus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            notices.Pause(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            notices.Pause(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            notices.Screen(window);
            break;
        default:
            break;
    }
}

// Hands window events to the engine; false once the window was closed. A replay takes its
// input and notices from the recording, so the window's only close it or switch full screen.
bool PumpEvents(SDL_Window* window, MouseTouchEmulation& mouse, WindowNotices& notices,
                bool replaying) {
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) open = false;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
            bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            notices.Screen(window);
        }
        if (replaying) {
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                notices.Screen(window);
            continue;
        }
        NoticeWindowEvent(notices, window, event);
        mouse.Feed(engine::GetInput(), event, WindowPoints(window), notices.viewport);
    }
    return open;
}

// Sleeps until the next frame is due at the target frame rate; no busy waiting. A frame
// that ran late moves the schedule instead of making the next ones hurry.
void PaceFrame(engine::Engine& engine, Uint64& due) {
    int rate = engine.time().targetFrameRate();
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 period = rate > 0 ? frequency / static_cast<Uint64>(rate) : 0;
    Uint64 now = SDL_GetPerformanceCounter();
    due += period;
    if (due <= now) {
        due = now;
        return;
    }
    SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
}

// Mouse look holds the pointer only while the window has the keyboard's focus.
void CapturePointer(SDL_Window* window) {
    bool focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    bool wanted = engine::GetApp().pointerCaptured() && focused;
    if (wanted != (SDL_GetRelativeMouseMode() == SDL_TRUE)) {
        SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE);
    }
}

bool SaveScreenshot(SDL_Window* window, const std::filesystem::path& file) {
    glm::ivec2 size = DrawnSize(window);
    std::string error;
    if (!engine::WritePng(file, engine::ReadFramebuffer(size), &error)) {
        std::fprintf(stderr, "grimble: %s\n", error.c_str());
        return false;
    }
    return true;
}

// For the start-up benchmark (bench/startup.sh): the wall clock, in nanoseconds, when the
// first frame was presented.
void MarkFirstFrame() {
    if (!std::getenv("GRIMBLE_FIRST_FRAME_MARK")) return;
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    std::fprintf(stderr, "first-frame %lld\n",
                 static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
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

GameWindowPtr OpenWindow(glm::ivec2 size) {
    if (!HasDisplay()) {
        std::fputs(
            "grimble: no display to open a window on (DISPLAY is not set); run with --headless\n",
            stderr);
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "grimble: no display to open a window on (%s); run with --headless\n",
                     SDL_GetError());
        return nullptr;
    }
    GameWindowPtr w(new GameWindow);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w->window = SDL_CreateWindow(
        "Grimble Bridge", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window || !(w->context = SDL_GL_CreateContext(w->window))) {
        std::fprintf(stderr,
                     "grimble: cannot open a window with OpenGL 3.3 (%s); run with --headless\n",
                     SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    return w;
}

std::optional<RunResult> RunWindow(engine::Engine& engine, const RunOptions& options,
                                   GameWindow& w) {
    std::string error;
    // The programs the driver linked in an earlier run load instead of compiling again.
    std::unique_ptr<engine::RenderBackend> backend =
        engine::MakeGlRenderBackend(&error, engine::ResolveCacheFolder());
    if (!backend) {
        std::fprintf(stderr, "grimble: cannot draw with this OpenGL (%s)\n", error.c_str());
        return std::nullopt;
    }
    engine::FindRender()->ReplaceBackend(std::move(backend));
    WindowNotices notices{engine, options.recorder, options.replay != nullptr, {}};
    notices.Screen(w.window);

    RunResult result;
    MouseTouchEmulation mouse;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 due = last;
    while (!engine::GetApp().quitRequested() && !Diverged(options) &&
           (!options.frames || result.frames < *options.frames)) {
        if (!PumpEvents(w.window, mouse, notices, options.replay != nullptr))
            engine::GetApp().Quit(0);
        // A switch to or from full screen lands when the window manager has done it, if ever.
        if (DrawnSize(w.window) != notices.drawn) notices.Screen(w.window);
        Uint64 now = SDL_GetPerformanceCounter();
        auto delta =
            static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
        last = now;
        RunOneFrame(engine, options, result.frames, options.fixedStep ? FixedDelta(engine) : delta);
        CapturePointer(w.window);
        ++result.frames;
        if (options.screenshot && result.frames == options.atFrame) {
            engine::GetApp().Quit(SaveScreenshot(w.window, *options.screenshot) ? 0 : 1);
        }
        SDL_GL_SwapWindow(w.window);
        if (result.frames == 1) {
            MarkFirstFrame();
            // The speakers open once the first picture is up: opening the device and starting
            // its mixing thread would delay it. The first frame's voices sound from here on.
            if (auto* audio = engine.FindServer<engine::AudioServer>())
                engine::UseOpenAlSpeakers(*audio);
        }
        PaceFrame(engine, due);
    }
    engine.Shutdown();
    // The GL objects go before the context, which goes with the window.
    if (auto* render = engine.FindServer<engine::RenderServer>()) render->ReplaceBackend(nullptr);
    result.exitCode = engine::GetApp().exitCode();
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
    const auto* render = engine.FindServer<engine::RenderServer>();
    summary["overlayQuads"] =
        render ? render->lastOverlayQuads() : 0;  // the interface's last frame
    return summary.dump();
}

}  // namespace app
