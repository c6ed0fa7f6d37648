// The standard servers of a running game, assembled in one place: the app, the tests' game
// fixtures and the benchmarks all build their engine's stack here.
//
// Servers run in the order they were added, for BeginFrame, PhysicsStep and Render alike, so
// the order below is the frame's. Every engine starts with its built-in servers (input, whose
// BeginFrame forms the frame's input before anyone reads it, the application and analytics);
// these come after them:
//   audio                    follows the listener at Render
//   interface                BeginFrame routes the pointers; Render fills the overlay
//   advertisements           a test advertisement's canvas, laid out by the interface
//   physics                  before any scene loads: bodies and colliders join as they wake;
//                            its step comes before navigation's, whose agents read the bodies
//   navigation
//   rendering                last: it draws the scene and then the overlay the interface
//                            filled this frame, and empties that overlay as a frame begins
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_backend.h"

namespace engine {

struct StandardServers {
    bool audio = true;
    bool interface = true;  // needs its font; a missing font fails the assembly
    bool ads = true;        // the test-mode advertisements (needs the interface)
    bool physics = true;
    bool navigation = true;  // needs physics
    bool rendering = true;
    std::filesystem::path font;               // the interface's font; empty: the default
    std::unique_ptr<RenderBackend> renderer;  // null: the headless one
};

// Adds the chosen servers to a new engine, in the order above, after its built-in ones. False with
// a reason when a part cannot start (the interface's font); the engine is then not fit to run.
bool AddStandardServers(Engine& engine, StandardServers parts, std::string* error);

}  // namespace engine
