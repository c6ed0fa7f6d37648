// The OpenGL 3.3 core backend. Needs a current context (the window makes one) whose
// functions libepoxy resolves; meshes and images are uploaded on first use and again when
// they change.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/render_backend.h"

namespace engine {

// Compiles the shaders and makes the buffers; null with a reason when the context cannot. With
// programCache, the linked programs are kept in that folder and loaded from it in later runs.
std::unique_ptr<RenderBackend> MakeGlRenderBackend(
    std::string* error, const std::optional<std::filesystem::path>& programCache = std::nullopt);

}  // namespace engine
