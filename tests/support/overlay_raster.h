// A software picture of the overlay draw list, for tests that look at what the interface
// shows without a GPU: triangles filled with their texture (nearest texel) times their
// colour, cut to their batch's clip rectangle and blended in order, as the renderer draws.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/draw_list_2d.h"

namespace testing_support {

class OverlayRaster {
  public:
    OverlayRaster(glm::ivec2 size, glm::vec4 clear)
        : size_(size), pixels_(static_cast<size_t>(size.x) * size.y, clear) {}

    void Draw(const engine::DrawList2D& list) {  // every batch, in order
        for (const engine::DrawBatch2D& b : list.batches()) {
            for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
                Triangle(b, {&b.vertices[b.indices[i]], &b.vertices[b.indices[i + 1]],
                             &b.vertices[b.indices[i + 2]]});
            }
        }
    }

    engine::Image picture() const {  // rows from the top, like engine::Image
        engine::Image out;
        out.width = size_.x;
        out.height = size_.y;
        out.rgba.resize(pixels_.size() * 4);
        for (size_t i = 0; i < pixels_.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                out.rgba[i * 4 + k] =
                    static_cast<uint8_t>(std::lround(std::clamp(pixels_[i][k], 0.0f, 1.0f) * 255));
            }
        }
        return out;
    }

  private:
    using Corners = std::array<const engine::Vertex2D*, 3>;

    static float Edge(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }
    // A pixel on an edge two triangles share belongs to one of them only: the one that runs
    // along the edge in the chosen direction.
    static bool Owns(glm::vec2 a, glm::vec2 b) {
        glm::vec2 e = b - a;
        return e.y < 0.0f || (e.y == 0.0f && e.x > 0.0f);
    }
    static glm::vec4 Sample(const engine::Image* t, glm::vec2 uv) {
        if (!t || t->width == 0) return glm::vec4(1.0f);
        int x = std::clamp(static_cast<int>(uv.x * t->width), 0, t->width - 1);
        int y = std::clamp(static_cast<int>(uv.y * t->height), 0, t->height - 1);
        const uint8_t* p = &t->rgba[(static_cast<size_t>(y) * t->width + x) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }

    void Triangle(const engine::DrawBatch2D& b, Corners v) {
        float area = Edge(v[0]->position, v[1]->position, v[2]->position);
        if (area == 0.0f) return;
        if (area < 0.0f) std::swap(v[1], v[2]);
        glm::ivec2 lo(0), hi = size_;
        if (b.clip) {
            lo = glm::max(lo, glm::ivec2(b.clip->x, b.clip->y));
            hi = glm::min(hi, glm::ivec2(b.clip->x + b.clip->z, b.clip->y + b.clip->w));
        }
        glm::vec2 low = glm::min(glm::min(v[0]->position, v[1]->position), v[2]->position);
        glm::vec2 high = glm::max(glm::max(v[0]->position, v[1]->position), v[2]->position);
        lo = glm::max(lo, glm::ivec2(glm::floor(low)));
        hi = glm::min(hi, glm::ivec2(glm::ceil(high)));
        for (int y = lo.y; y < hi.y; ++y) {
            for (int x = lo.x; x < hi.x; ++x) Pixel(b, v, {x, y});
        }
    }

    void Pixel(const engine::DrawBatch2D& b, const Corners& v, glm::ivec2 at) {
        glm::vec2 p(at.x + 0.5f, at.y + 0.5f);
        float area = Edge(v[0]->position, v[1]->position, v[2]->position);
        float w[3] = {Edge(v[1]->position, v[2]->position, p) / area,
                      Edge(v[2]->position, v[0]->position, p) / area,
                      Edge(v[0]->position, v[1]->position, p) / area};
        for (int k = 0; k < 3; ++k) {
            bool owned = Owns(v[(k + 1) % 3]->position, v[(k + 2) % 3]->position);
            if (w[k] < 0.0f || (w[k] == 0.0f && !owned)) return;
        }
        glm::vec2 uv = v[0]->uv * w[0] + v[1]->uv * w[1] + v[2]->uv * w[2];
        glm::vec4 c = Sample(b.texture.get(), uv) * v[0]->color;
        glm::vec4& d = pixels_[static_cast<size_t>(size_.y - 1 - at.y) * size_.x + at.x];
        d = glm::vec4(glm::vec3(c) * c.a + glm::vec3(d) * (1.0f - c.a), c.a + d.a * (1.0f - c.a));
    }

    glm::ivec2 size_;
    std::vector<glm::vec4> pixels_;  // rows from the top
};

// The picture of list on a screen of size, over clear.
inline engine::Image RasterizeOverlay(const engine::DrawList2D& list, glm::ivec2 size,
                                      glm::vec4 clear) {
    OverlayRaster raster(size, clear);
    raster.Draw(list);
    return raster.picture();
}

}  // namespace testing_support
