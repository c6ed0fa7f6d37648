// The OpenGL 3.3 core backend. Needs a current context (the window makes one) whose
// functions libepoxy resolves; meshes and images are uploaded on first use and again when
// they change.
#pragma once

#include <memory>
#include <string>

#include "engine/render/render_backend.h"

namespace engine {

// Compiles the shaders and makes the buffers; null with a reason when the context cannot.
std::unique_ptr<RenderBackend> MakeGlRenderBackend(std::string* error);

}  // namespace engine
