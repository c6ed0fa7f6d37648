#include "engine/render/overlay_cover.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// A quad of a batch as DrawList2D::AddQuad makes it: four corners of an axis-aligned rectangle
// and the two triangles over them. Its corners in low and high when it is one, wholly opaque.
bool OpaqueRectangle(const DrawBatch2D& batch, size_t quad, glm::vec2& low, glm::vec2& high) {
    const Vertex2D* v = &batch.vertices[quad * 4];
    const uint32_t* i = &batch.indices[quad * 6];
    auto base = static_cast<uint32_t>(quad * 4);
    constexpr std::array<uint32_t, 6> kPattern{0, 1, 2, 0, 2, 3};
    for (size_t k = 0; k < kPattern.size(); ++k)
        if (i[k] != base + kPattern[k]) return false;
    if (v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y ||
        v[0].position.x != v[3].position.x || v[1].position.x != v[2].position.x) {
        return false;
    }
    for (int k = 0; k < 4; ++k)
        if (!(v[k].color.a >= 1.0f)) return false;
    low = glm::min(v[0].position, v[2].position);
    high = glm::max(v[0].position, v[2].position);
    return true;
}

}  // namespace

OverlayCover FindOverlayCover(const DrawList2D& overlay, glm::ivec2 screen) {
    OverlayCover cover;
    cover.sceneHigh = screen.y;
    // The rows hidden by bars of the whole width, [first, end) each. A few are all a screen has;
    // bars past the last slot are left out, which only draws more than needed.
    std::array<glm::ivec2, 16> bars{};
    size_t barCount = 0;
    const std::vector<DrawBatch2D>& batches = overlay.batches();
    for (size_t b = 0; b < batches.size(); ++b) {
        const DrawBatch2D& batch = batches[b];
        if (batch.texture || batch.clip) continue;
        size_t quads = batch.vertices.size() / 4;
        if (batch.vertices.size() != quads * 4 || batch.indices.size() != quads * 6) continue;
        for (size_t q = 0; q < quads; ++q) {
            glm::vec2 low;
            glm::vec2 high;
            if (!OpaqueRectangle(batch, q, low, high)) continue;
            if (low.x > 0.0f || high.x < static_cast<float>(screen.x)) continue;
            glm::ivec2 rows(
                static_cast<int>(std::ceil(std::max(low.y, 0.0f))),
                static_cast<int>(std::floor(std::min(high.y, static_cast<float>(screen.y)))));
            if (rows.x >= rows.y) continue;
            if (rows.x == 0 && rows.y == screen.y) {
                cover.firstBatch = b;
                cover.firstQuad = q;
            }
            if (barCount < bars.size()) bars[barCount++] = rows;
        }
    }
    // Grow the hidden rows from the bottom and from the top while a bar reaches them; a pass
    // that grows neither side ends it.
    for (bool grew = true; grew && cover.sceneLow < cover.sceneHigh;) {
        grew = false;
        for (size_t k = 0; k < barCount; ++k) {
            const glm::ivec2& rows = bars[k];
            if (rows.x <= cover.sceneLow && rows.y > cover.sceneLow) {
                cover.sceneLow = rows.y;
                grew = true;
            }
            if (rows.y >= cover.sceneHigh && rows.x < cover.sceneHigh) {
                cover.sceneHigh = rows.x;
                grew = true;
            }
        }
    }
    if (cover.sceneHidden()) cover.sceneLow = cover.sceneHigh = 0;
    return cover;
}

}  // namespace engine
