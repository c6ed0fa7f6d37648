/*
 * Records where an object has been and turns those points into a camera-facing ribbon. LateUpdate
 * calls Advance, which ages, drops and adds points; AppendRibbon then adds two vertices per point
 * and two triangles per gap to a shared batch, leaving the trail unchanged.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/active_set.h"

namespace engine {

void TrailRenderer::Reflect(ClassBuilder<TrailRenderer>& c) {
    c.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("blend", &TrailRenderer::blend)
        .Operation("Clear", &TrailRenderer::Clear);
}
GRIMBLE_COMPONENT(TrailRenderer)

TrailRenderer::~TrailRenderer() {
    ActiveSet<TrailRenderer>::Remove(this);
}
void TrailRenderer::OnEnable() {
    ActiveSet<TrailRenderer>::Add(this);
}
void TrailRenderer::OnDisable() {
    ActiveSet<TrailRenderer>::Remove(this);
}
void TrailRenderer::LateUpdate() {
    Advance(GetTime().deltaTime());
}

void TrailRenderer::Clear() {
    points_.clear();
}

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::Advance(float dt) {
    // Ageing comes before adding, so a new point starts at age 0. It also runs when not emitting,
    // letting an existing trail die out. A negative dt counts as 0.
    for (Point& p : points_) p.age += std::max(dt, 0.0f);
    std::erase_if(points_, [this](const Point& p) { return p.age > time; });
    if (!emitting) return;
    glm::vec3 here = transform().position();
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance) {
        points_.push_back({here, 0.0f});
    }
}

void TrailRenderer::AppendRibbon(const EffectView& view, EffectBatch& batch) const {
    // One point has no direction to span, and a time of zero would break the division below.
    if (points_.size() < 2 || time <= 0.0f) return;
    // The batch may already hold other vertices, so this ribbon's indices start after them.
    auto base = static_cast<uint32_t>(batch.vertices.size());
    for (size_t i = 0; i < points_.size(); ++i) {
        const Point& p = points_[i];
        // The direction runs from the previous point to the next; at either end the point itself
        // stands in for the missing neighbour.
        glm::vec3 along = points_[std::min(i + 1, points_.size() - 1)].position -
                          points_[i > 0 ? i - 1 : 0].position;
        glm::vec3 side = glm::cross(along, p.position - view.position);
        float length = glm::length(side);
        // The cross product vanishes when neighbours coincide or the trail points straight at the
        // camera, so the camera's right is used instead of dividing by zero.
        side = length > 1e-6f ? side / length : view.right;
        float t = std::clamp(p.age / time, 0.0f, 1.0f);  // 0 at the object, 1 at the tail
        // With the default widths and time, an age of 0.15 gives t 0.5, a width of 0.05 and a half
        // of 0.025.
        float half = 0.5f * glm::mix(startWidth, endWidth, t);
        glm::vec4 color =
            glm::mix(glm::vec4(startColor.r, startColor.g, startColor.b, startColor.a),
                     glm::vec4(endColor.r, endColor.g, endColor.b, endColor.a), t);
        batch.vertices.push_back({p.position - side * half, {t, 0.0f}, color});
        batch.vertices.push_back({p.position + side * half, {t, 1.0f}, color});
    }
    for (uint32_t i = 0; i + 1 < points_.size(); ++i) {
        uint32_t a = base + 2 * i;
        // With base 10 and i 1, a is 12 and the triangles are 12, 13, 15 and 12, 15, 14.
        for (uint32_t k : {a, a + 1, a + 3, a, a + 3, a + 2}) batch.indices.push_back(k);
    }
}

}  // namespace engine
