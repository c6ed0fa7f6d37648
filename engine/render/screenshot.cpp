/*
 * Copies the back buffer into an RGBA image and writes such images as PNG. Reading needs a current
 * OpenGL context; writing does not.
 */
#include "engine/render/screenshot.h"

#include <cerrno>
#include <cstring>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb/stb_image_write.h>

namespace engine {

Image ReadFramebuffer(glm::ivec2 size) {
    Image image;
    image.width = size.x;
    image.height = size.y;
    auto rowBytes = static_cast<size_t>(size.x) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(size.y));
    // Packs rows tightly to match rowBytes: an alignment of 8 would pad a row 3 pixels wide from
    // 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < size.y; ++y) {
        // OpenGL returns the bottom row first; with height 3, row 0 here comes from row 2.
        std::memcpy(&image.rgba[static_cast<size_t>(y) * rowBytes],
                    &bottomUp[static_cast<size_t>(size.y - 1 - y) * rowBytes], rowBytes);
    }
    return image;
}

bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error) {
    // Cleared so that an older failure's code is not reported as the reason for this one.
    errno = 0;
    if (image.width <= 0 || image.height <= 0 ||
        !stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        if (error) {
            *error = fmt::format("cannot write the PNG {}{}", file.string(),
                                 errno ? std::string(": ") + std::strerror(errno) : std::string());
        }
        return false;
    }
    return true;
}

}  // namespace engine
