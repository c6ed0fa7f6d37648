/*
 * Keeps one OpenGL texture for each Image address and uploads pixels only when the address has no
 * texture yet or the image's version differs from the one last uploaded. Both Get overloads fall
 * back to a 1 x 1 white texture, so a caller can always bind the result. The shared_ptr overload
 * works through the raw one and then records a weak owner, by which Collect finds the entries to
 * delete. The constructor, destructor and the calls between them need the GL context current.
 */
#include "engine/render/gl_textures.h"

namespace engine {

namespace {

// Leaves the texture bound to the active unit, so a caller's own 2D binding there is lost whenever
// Get has to upload.
void Upload(GLuint texture, const Image& image) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.Pixels().data());
    image.ReleasePixels();  // a picture read from a file keeps only its file's bytes
    GLint filter = image.smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace

GlTextureCache::GlTextureCache() {
    Image white;
    white.width = 1;
    white.height = 1;
    white.rgba = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    Upload(white_, white);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [image, entry] : entries_) glDeleteTextures(1, &entry.texture);
    glDeleteTextures(1, &white_);
}

GLuint GlTextureCache::Get(const Image* image) {
    if (!image || image->width <= 0 || image->height <= 0) return white_;
    // An uploaded picture is not asked for its pixels again: a file's may be released.
    auto known = entries_.find(image);
    if (known != entries_.end() && known->second.texture &&
        known->second.version == image->version) {
        return known->second.texture;
    }
    // Four bytes a pixel: a 2 x 3 image needs 24. The casts come before the product, so large
    // sides do not overflow int.
    if (image->Pixels().size() <
        static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4) {
        return white_;
    }
    Entry& entry = entries_[image];
    if (!entry.texture) glGenTextures(1, &entry.texture);
    if (entry.version != image->version) {
        Upload(entry.texture, *image);
        entry.version = image->version;
    }
    return entry.texture;
}

GLuint GlTextureCache::Get(const std::shared_ptr<const Image>& image) {
    if (!image) return white_;
    auto it = entries_.find(image.get());
    // A new image may sit where a freed one was: start its entry afresh.
    if (it != entries_.end() && it->second.shared && it->second.owner.expired())
        it->second.version = 0;
    GLuint texture = Get(image.get());
    // This makes an entry even when white was returned; its texture is then 0, which
    // glDeleteTextures ignores.
    Entry& entry = entries_[image.get()];
    entry.owner = image;
    entry.shared = true;
    return texture;
}

void GlTextureCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.shared && it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
