// The two frame loops of the game: headless (fixed frame time, as fast as the machine
// allows) and in a window (real frame time, or fixed with --fixed-step, paced to the target
// frame rate). Either may record the session or replay a recorded one.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Engine;
}

namespace app {

class SessionRecorder;
class SessionReplay;

struct RunOptions {
    std::optional<long> frames;  // stop after this many frames; none: until quit
    glm::ivec2 windowSize{540, 960};
    std::optional<std::filesystem::path> screenshot;  // a PNG of frame atFrame, then quit
    long atFrame = 1;                                 // counted from 1
    bool fixedStep = false;  // the window's frames advance by 1 / target frame rate, as headless
    SessionRecorder* recorder = nullptr;  // records the session's input and states
    SessionReplay* replay = nullptr;      // gives the game a recorded session's input instead
};

struct RunResult {
    long frames = 0;
    int exitCode = 0;
};

// Runs with the headless render backend, the screen at the window's size.
RunResult RunHeadless(engine::Engine& engine, const RunOptions& options);

// The game's window and its OpenGL 3.3 context, current on the thread that opened it; closing
// it (its destructor) ends SDL's video. It touches nothing of the engine, so it may be opened
// before the game loads.
class GameWindow;
struct GameWindowDeleter {
    void operator()(GameWindow* window) const;
};
using GameWindowPtr = std::unique_ptr<GameWindow, GameWindowDeleter>;
// Null (and one line on stderr) when there is no display or no OpenGL 3.3.
GameWindowPtr OpenWindow(glm::ivec2 size);
// Draws the game in the window with OpenGL; nullopt (and one line on stderr) when this OpenGL
// cannot draw it.
std::optional<RunResult> RunWindow(engine::Engine& engine, const RunOptions& options,
                                   GameWindow& window);
std::string SummaryJson(engine::Engine& engine, const RunResult& result);

}  // namespace app
