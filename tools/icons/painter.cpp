/*
 * Composites shapes and masks into a cell, each call over the result of the earlier ones. Paint
 * samples a shape once at every pixel centre and derives coverage from the distance, while
 * PaintCoverage is given it. Both end in Blend, which keeps colours unpremultiplied.
 */
#include "tools/icons/painter.h"

#include <algorithm>

namespace icons {

glm::vec4 Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
            alpha};
}

void Cell::Blend(size_t at, glm::vec4 color, float coverage) {
    float a = color.a * coverage;
    // Also keeps the division by out below away from zero.
    if (a <= 0.0f) return;
    glm::vec4& dst = rgba_[at];
    float out = a + dst.a * (1.0f - a);
    glm::vec3 rgb = (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / out;
    dst = glm::vec4(rgb, out);
}

void Cell::Paint(glm::vec4 color, const Shape& shape) {
    auto n = static_cast<float>(size_);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            glm::vec2 p((x + 0.5f) / n, 1.0f - (y + 0.5f) / n);
            // Times n the distance is in pixels: an edge through the centre gives 0.5, half a
            // pixel inside gives 1.
            float coverage = std::clamp(0.5f - shape(p) * n, 0.0f, 1.0f);
            Blend(static_cast<size_t>(y) * size_ + x, color, coverage);
        }
    }
}

void Cell::Outlined(glm::vec4 fill, glm::vec4 line, float width, const Shape& shape) {
    Paint(line, [&](glm::vec2 p) { return shape(p) - width; });
    Paint(fill, shape);
}

void Cell::PaintCoverage(glm::vec4 color, const std::vector<uint8_t>& coverage) {
    for (size_t i = 0; i < rgba_.size() && i < coverage.size(); ++i) {
        Blend(i, color, coverage[i] / 255.0f);
    }
}

}  // namespace icons
