// Signed distances of the shapes the icons are made of, in cell units (0..1, y up): negative
// inside, positive outside. Painting turns a distance into antialiased coverage.
#pragma once

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace icons {

float Circle(glm::vec2 p, glm::vec2 center, float radius);
float Box(glm::vec2 p, glm::vec2 center, glm::vec2 half, float corner);  // rounded corners
float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);      // a thick segment
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& points);        // any simple polygon
float Heart(glm::vec2 p, glm::vec2 bottom, float height);                // tip at bottom
float Gear(glm::vec2 p, glm::vec2 center, float radius, int teeth, float depth);

inline float Union(float a, float b) {
    return std::min(a, b);
}
inline float Subtract(float a, float b) {
    return std::max(a, -b);
}  // a without b
inline float Intersect(float a, float b) {
    return std::max(a, b);
}
inline float Ring(float d, float thickness) {
    return std::abs(d) - thickness * 0.5f;
}

}  // namespace icons
