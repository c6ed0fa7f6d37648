// GPU copies of CPU images, made on first use and made again when an image's version grows.
// An entry whose image is gone is dropped at the next Collect.
#pragma once

#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/render/draw_list_2d.h"

namespace engine {

class GlTextureCache {
  public:
    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    GLuint Get(const Image* image);  // an image that outlives the cache (a material's)
    GLuint Get(const std::shared_ptr<const Image>& image);  // one that may go at any time
    GLuint white() const { return white_; }  // what Get gives for no image: 1 x 1 white
    void Collect();  // frees the textures of images of the second kind no one holds any more

  private:
    struct Entry {
        GLuint texture = 0;
        uint32_t version = 0;
        std::weak_ptr<const Image> owner;
        bool shared = false;
    };
    GLuint white_ = 0;
    std::unordered_map<const Image*, Entry> entries_;
};

}  // namespace engine
