// The two frame loops of the game: headless (fixed frame time, as fast as the machine
// allows) and in a window (real frame time, paced to the target frame rate).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Engine;
}

namespace app {

struct RunOptions {
    std::optional<long> frames;  // stop after this many frames; none: until quit
    glm::ivec2 windowSize{540, 960};
    std::optional<std::filesystem::path> screenshot;  // a PNG of frame atFrame, then quit
    long atFrame = 1;                                 // counted from 1
};

struct RunResult {
    long frames = 0;
    int exitCode = 0;
};

// Runs with the headless render backend, the screen at the window's size.
RunResult RunHeadless(engine::Engine& engine, const RunOptions& options);
// Opens the window and draws with OpenGL; nullopt (and one line on stderr) when there is no
// display or no OpenGL 3.3.
std::optional<RunResult> RunWindow(engine::Engine& engine, const RunOptions& options);
std::string SummaryJson(engine::Engine& engine, const RunResult& result);

}  // namespace app
