// Screenshots: the pixels of the current OpenGL framebuffer, and PNG files of images.
#pragma once

#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/draw_list_2d.h"

namespace engine {

Image ReadFramebuffer(glm::ivec2 size);  // the back buffer's pixels, rows from the top
// Writes image as a PNG; false with a reason when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error);

}  // namespace engine
