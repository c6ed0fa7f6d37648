// A link between two points of the navigation mesh that the ground does not join: a wall to
// climb, a ledge to drop from. It is baked into the mesh with it, so enabling or disabling
// one re-bakes at the next frame. Agents whose path runs over it walk to its start, cross
// in a straight line at their own speed and walk on from its end.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {

class OffMeshLink final : public Behaviour {
  public:
    static void Reflect(ClassBuilder<OffMeshLink>& c);  // "start", "end", "bidirectional"

    glm::vec3 start() const { return start_; }             // in the object's own axes
    glm::vec3 end() const { return end_; }                 // in the object's own axes
    bool bidirectional() const { return bidirectional_; }  // false: from start to end only
    void SetPoints(glm::vec3 start, glm::vec3 end);        // non-finite points are refused
    void SetBidirectional(bool bidirectional);             // re-bakes when it changes
    glm::vec3 worldStart() const;                          // start in world space
    glm::vec3 worldEnd() const;                            // end in world space

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Changed() const;

    glm::vec3 start_{0.0f};
    glm::vec3 end_{0.0f, 0.0f, 1.0f};
    bool bidirectional_ = true;
};

}  // namespace engine
