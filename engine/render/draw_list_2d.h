// Screen-space geometry for the renderer to draw over the 3D world: the user interface
// writes its quads here every frame, the renderer draws them after the scene, in order.
// Clearing keeps the buffers, so a steady interface allocates nothing frame after frame.
//
// Coordinates are screen pixels with the origin at the bottom left, y up (as input's).
// A batch draws triangles with one texture (null: plain white) and an optional clip
// rectangle. Images are CPU pixels; the renderer uploads an image again when its version
// grows, so a font atlas can grow while the game runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// The bytes of an image file whose pixels are decoded when asked for.
struct EncodedPixels;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
    uint32_t version = 1;       // grows whenever the pixels change
    bool smooth = true;         // linear filtering; false: nearest
    // Set for a picture read by LoadImageFileLazily: rgba stays empty and Pixels() decodes the
    // file's bytes the first time it is called, so a picture nobody draws is never decoded.
    std::shared_ptr<EncodedPixels> encoded;
    // The pixels, width * height * 4 bytes; empty (after one error in the log) when a lazily
    // read file turns out damaged past its header.
    const std::vector<uint8_t>& Pixels() const;
    // Lets go of a lazily read picture's decoded pixels once the GPU holds a copy (the file's
    // bytes stay, so a later Pixels() decodes them again); no effect on any other image.
    void ReleasePixels() const;
};

struct Vertex2D {
    glm::vec2 position;  // screen pixels
    glm::vec2 uv;        // 0..1 across the image, v down from the image's top row
    glm::vec4 color;     // multiplies the texture
};

struct DrawBatch2D {
    std::shared_ptr<const Image> texture;  // null: plain white
    std::optional<glm::ivec4> clip;        // x, y, width, height in screen pixels
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;  // triangles, into vertices
};

class DrawList2D {
  public:
    // Adds a quad with corners min and max; appends to the last batch when it shares the
    // texture and clip, so long runs of text draw in one call.
    void AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                 const std::shared_ptr<const Image>& texture = nullptr,
                 std::optional<glm::ivec4> clip = std::nullopt) {
        if (batches_.empty() || batches_.back().texture != texture ||
            batches_.back().clip != clip) {
            NewBatch(texture, clip);
        }
        DrawBatch2D& b = batches_.back();
        auto base = static_cast<uint32_t>(b.vertices.size());
        b.vertices.push_back({{min.x, min.y}, {uvMin.x, uvMax.y}, color});
        b.vertices.push_back({{max.x, min.y}, {uvMax.x, uvMax.y}, color});
        b.vertices.push_back({{max.x, max.y}, {uvMax.x, uvMin.y}, color});
        b.vertices.push_back({{min.x, max.y}, {uvMin.x, uvMin.y}, color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) b.indices.push_back(base + i);
    }
    const std::vector<DrawBatch2D>& batches() const { return batches_; }
    // Empties the list; the batches' buffers are kept for the next frame's quads.
    void Clear() {
        for (DrawBatch2D& b : batches_) {
            b.texture.reset();
            b.vertices.clear();
            b.indices.clear();
            spare_.push_back(std::move(b));
        }
        batches_.clear();
    }

  private:
    void NewBatch(const std::shared_ptr<const Image>& texture, std::optional<glm::ivec4> clip) {
        if (spare_.empty()) {
            batches_.push_back({texture, clip, {}, {}});
            return;
        }
        batches_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        batches_.back().texture = texture;
        batches_.back().clip = clip;
    }

    std::vector<DrawBatch2D> batches_;
    std::vector<DrawBatch2D> spare_;  // emptied batches whose buffers wait to be used again
};

}  // namespace engine
