/*
 * Computes each distance from the point and the shape's parameters alone, without shared state, so
 * results can be combined or offset before painting. Most of the work is moving the point into a
 * simpler frame, by shifting, mirroring or scaling it, and measuring there.
 */
#include "tools/icons/shapes.h"

#include <algorithm>

namespace icons {

float Circle(glm::vec2 p, glm::vec2 center, float radius) {
    return glm::length(p - center) - radius;
}

float Box(glm::vec2 p, glm::vec2 center, glm::vec2 half, float corner) {
    // Measures against a box shrunk by the corner radius; subtracting the radius at the end grows
    // it back with round corners.
    glm::vec2 q = glm::abs(p - center) - half + corner;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    glm::vec2 pa = p - a, ba = b - a;
    // The nearest point along the segment, clamped to its ends. The points a and b must differ, or
    // this divides by zero.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

// The distance to the nearest edge, signed by the even-odd rule.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Stays squared through the loop, so one root at the end is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        glm::vec2 e = v[j] - v[i], w = p - v[i];
        glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Heart(glm::vec2 p, glm::vec2 bottom, float height) {
    glm::vec2 q = (p - bottom) / height;
    // The heart is symmetric, so only its right half is measured.
    q.x = std::abs(q.x);
    auto dot2 = [](glm::vec2 v) { return glm::dot(v, v); };
    float d;
    if (q.y + q.x > 1.0f) {
        d = std::sqrt(dot2(q - glm::vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    } else {
        d = std::sqrt(std::min(dot2(q - glm::vec2(0.0f, 1.0f)),
                               dot2(q - 0.5f * std::max(q.x + q.y, 0.0f)))) *
            (q.x - q.y > 0.0f ? 1.0f : -1.0f);
    }
    return d * height;
}

// Teeth on a disc: the radius swings with the angle, clipped into flat tops wider than the gaps.
float Gear(glm::vec2 p, glm::vec2 center, float radius, int teeth, float depth) {
    glm::vec2 q = p - center;
    float angle = std::atan2(q.y, q.x);
    float swing =
        std::clamp(std::cos(angle * static_cast<float>(teeth)) * 3.0f + 0.9f, -1.0f, 1.0f);
    // The outline swings by half the depth either way: radius 0.3 and depth 0.1 run from 0.25 to
    // 0.35.
    return (glm::length(q) - radius - swing * depth * 0.5f) * 0.8f;
}

}  // namespace icons
