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

    // Every batch, in order; with only (a flag a pixel, rows from the top), just those pixels.
    void Draw(const engine::DrawList2D& list, const std::vector<uint8_t>* only = nullptr) {
        only_ = only;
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

    // A triangle's three edge functions, w_k(x, y) = a x + b y + c, scaled by 1 / area so that
    // they are the barycentric weights; in plain floats, so a build without optimisation
    // still draws a screen quickly.
    struct Edges {
        float a[3], b[3], c[3];
        bool owned[3];
    };

    void Triangle(const engine::DrawBatch2D& b, Corners v) {
        float area = Edge(v[0]->position, v[1]->position, v[2]->position);
        if (area == 0.0f) return;
        if (area < 0.0f) {
            std::swap(v[1], v[2]);
            area = -area;
        }
        Edges e{};
        for (int k = 0; k < 3; ++k) {
            glm::vec2 p = v[(k + 1) % 3]->position, q = v[(k + 2) % 3]->position;
            e.a[k] = -(q.y - p.y) / area;
            e.b[k] = (q.x - p.x) / area;
            e.c[k] = ((q.y - p.y) * p.x - (q.x - p.x) * p.y) / area;
            e.owned[k] = Owns(p, q);
        }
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
            const uint8_t* row =
                only_ ? only_->data() + static_cast<size_t>(size_.y - 1 - y) * size_.x : nullptr;
            for (int x = lo.x; x < hi.x; ++x) {
                if (!row || row[x]) Pixel(b, v, e, x, y);
            }
        }
    }

    void Pixel(const engine::DrawBatch2D& b, const Corners& v, const Edges& e, int x, int y) {
        float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        float w[3];
        for (int k = 0; k < 3; ++k) {
            w[k] = e.a[k] * px + e.b[k] * py + e.c[k];
            if (w[k] < 0.0f || (w[k] == 0.0f && !e.owned[k])) return;
        }
        float u = v[0]->uv.x * w[0] + v[1]->uv.x * w[1] + v[2]->uv.x * w[2];
        float t = v[0]->uv.y * w[0] + v[1]->uv.y * w[1] + v[2]->uv.y * w[2];
        const glm::vec4& tint = v[0]->color;
        float c[4] = {tint.r, tint.g, tint.b, tint.a};
        if (const engine::Image* image = b.texture.get();
            image && image->width > 0 &&
            image->Pixels().size() >= static_cast<size_t>(image->width) * image->height * 4) {
            int tx = std::clamp(static_cast<int>(u * static_cast<float>(image->width)), 0,
                                image->width - 1);
            int ty = std::clamp(static_cast<int>(t * static_cast<float>(image->height)), 0,
                                image->height - 1);
            const uint8_t* texel =
                &image->Pixels()[(static_cast<size_t>(ty) * image->width + tx) * 4];
            for (int k = 0; k < 4; ++k) c[k] *= static_cast<float>(texel[k]) / 255.0f;
        }
        glm::vec4& d = pixels_[static_cast<size_t>(size_.y - 1 - y) * size_.x + x];
        d.r = c[0] * c[3] + d.r * (1.0f - c[3]);
        d.g = c[1] * c[3] + d.g * (1.0f - c[3]);
        d.b = c[2] * c[3] + d.b * (1.0f - c[3]);
        d.a = c[3] + d.a * (1.0f - c[3]);
    }

    glm::ivec2 size_;
    std::vector<glm::vec4> pixels_;  // rows from the top
    const std::vector<uint8_t>* only_ = nullptr;
};

// The picture of list on a screen of size, over clear.
inline engine::Image RasterizeOverlay(const engine::DrawList2D& list, glm::ivec2 size,
                                      glm::vec4 clear) {
    OverlayRaster raster(size, clear);
    raster.Draw(list);
    return raster.picture();
}

}  // namespace testing_support
