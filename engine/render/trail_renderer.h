// Trails: a ribbon that follows its object for the last `time` seconds (tracer rounds), wide
// and coloured from the start values at the object to the end values at its tail, turned
// towards the camera. Clear() drops the ribbon, so an object taken from a pool does not drag
// a streak from where it was.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/reflection.h"
#include "engine/render/effects.h"

namespace engine {

class TrailRenderer : public Behaviour {
  public:
    static void Reflect(ClassBuilder<TrailRenderer>& c);
    ~TrailRenderer() override;

    float time = 0.3f;  // seconds a point stays
    float startWidth = 0.1f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;  // a new point only this far from the last
    bool emitting = true;            // adds points while set
    EffectBlend blend = EffectBlend::Alpha;

    void Clear();  // drops every point
    int positionCount() const { return static_cast<int>(points_.size()); }
    glm::vec3 GetPosition(int index) const;  // oldest first; out of range: the origin
    void Advance(float dt);                  // ages points by dt, adds the object's place
    void AppendRibbon(const EffectView& view, EffectBatch& batch) const;  // for the renderer

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    struct Point {
        glm::vec3 position;
        float age;
    };
    std::vector<Point> points_;  // oldest first
};

}  // namespace engine
