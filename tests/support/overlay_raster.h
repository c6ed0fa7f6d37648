// A software picture of the overlay draw list, for tests that look at what the interface
// shows without a GPU: triangles filled with their texture (nearest texel) times their
// colour, blended over a clear colour in order, as the renderer draws them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/draw_list_2d.h"

namespace testing_support {

// One RGBA pixel per screen pixel, rows from the top, like engine::Image.
inline engine::Image RasterizeOverlay(const engine::DrawList2D& list, glm::ivec2 size,
                                      glm::vec4 clear) {
    engine::Image out;
    out.width = size.x;
    out.height = size.y;
    std::vector<glm::vec4> px(static_cast<size_t>(size.x) * size.y, clear);
    auto sample = [](const engine::Image* t, glm::vec2 uv) {
        if (!t || t->width == 0) return glm::vec4(1.0f);
        int x = std::clamp(static_cast<int>(uv.x * t->width), 0, t->width - 1);
        int y = std::clamp(static_cast<int>(uv.y * t->height), 0, t->height - 1);
        const uint8_t* p = &t->rgba[(static_cast<size_t>(y) * t->width + x) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    };
    for (const engine::DrawBatch2D& b : list.batches()) {
        for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
            const engine::Vertex2D* v[3] = {&b.vertices[b.indices[i]],
                                            &b.vertices[b.indices[i + 1]],
                                            &b.vertices[b.indices[i + 2]]};
            glm::vec2 lo = glm::min(glm::min(v[0]->position, v[1]->position), v[2]->position);
            glm::vec2 hi = glm::max(glm::max(v[0]->position, v[1]->position), v[2]->position);
            auto edge = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
                return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            };
            float area = edge(v[0]->position, v[1]->position, v[2]->position);
            if (area == 0.0f) continue;
            if (area < 0.0f) {
                std::swap(v[1], v[2]);
                area = -area;
            }
            // A pixel on an edge two triangles share belongs to one of them only: the edge
            // counts for the triangle that runs along it in one chosen direction.
            auto owns = [](glm::vec2 a, glm::vec2 b) {
                glm::vec2 e = b - a;
                return e.y < 0.0f || (e.y == 0.0f && e.x > 0.0f);
            };
            bool own0 = owns(v[1]->position, v[2]->position);
            bool own1 = owns(v[2]->position, v[0]->position);
            bool own2 = owns(v[0]->position, v[1]->position);
            for (int y = std::max(0, static_cast<int>(lo.y));
                 y < std::min(size.y, static_cast<int>(std::ceil(hi.y))); ++y) {
                for (int x = std::max(0, static_cast<int>(lo.x));
                     x < std::min(size.x, static_cast<int>(std::ceil(hi.x))); ++x) {
                    glm::vec2 p(x + 0.5f, y + 0.5f);
                    float w0 = edge(v[1]->position, v[2]->position, p) / area;
                    float w1 = edge(v[2]->position, v[0]->position, p) / area;
                    float w2 = 1.0f - w0 - w1;
                    float w2Edge = edge(v[0]->position, v[1]->position, p) / area;
                    if (w0 < 0 || w1 < 0 || w2Edge < 0) continue;
                    if ((w0 == 0 && !own0) || (w1 == 0 && !own1) || (w2Edge == 0 && !own2))
                        continue;
                    glm::vec2 uv = v[0]->uv * w0 + v[1]->uv * w1 + v[2]->uv * w2;
                    glm::vec4 c = sample(b.texture.get(), uv) * v[0]->color;
                    glm::vec4& d = px[static_cast<size_t>(size.y - 1 - y) * size.x + x];
                    d = glm::vec4(glm::vec3(c) * c.a + glm::vec3(d) * (1.0f - c.a),
                                  c.a + d.a * (1.0f - c.a));
                }
            }
        }
    }
    out.rgba.resize(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        for (int k = 0; k < 4; ++k)
            out.rgba[i * 4 + k] =
                static_cast<uint8_t>(std::lround(std::clamp(px[i][k], 0.0f, 1.0f) * 255));
    }
    return out;
}

}  // namespace testing_support
