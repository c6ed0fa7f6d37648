// Draws the static pieces under its object as a few combined meshes: at start it merges the
// meshes of its children, one or several meshes for each material, tint and layer in each cell
// of the ground, and switches the pieces' own renderers off. The pieces keep their objects and
// colliders; what is drawn keeps its material slots, so re-dressing a material
// (MeshRenderer::SetMaterial on a combined renderer) works as it did on the pieces.
//
// Only what cannot change is merged: a piece is left as it is when it, or an object between it
// and the combiner, is inactive, tagged, or carries anything but mesh filters, mesh renderers
// and colliders (a rigidbody that lets it fall, a coin that is picked up, a hazard that is
// smashed, a spinning prop). Platforms the player builds come from pools elsewhere.
#pragma once

#include <vector>

#include "engine/core/reflection.h"
#include "engine/render/renderers.h"

namespace game {

class MeshCombiner : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<MeshCombiner>& c) {
        c.Field("cellSize", &MeshCombiner::cellSize);
    }

    // The side of the square ground cells (x by z) merged apart, so that the camera still leaves
    // out what lies behind it; 0 or less: one cell.
    float cellSize = 40.0f;

    void Combine();  // once; at start unless called before
    bool combined() const { return m_Combined; }
    // The renderers of the combined meshes, children of this object named "Combined".
    const std::vector<engine::Handle<engine::MeshRenderer>>& combinedRenderers() const {
        return m_Renderers;
    }
    int piecesCombined() const { return m_Pieces; }  // source renderers switched off

  protected:
    void Start() override;

  private:
    bool m_Combined = false;
    int m_Pieces = 0;
    std::vector<engine::Handle<engine::MeshRenderer>> m_Renderers;
};

}  // namespace game
