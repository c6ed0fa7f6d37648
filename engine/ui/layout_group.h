// Stacks its object's active children one after another, top to bottom or left to right, with
// padding and spacing; each keeps its own size along the stacking axis and is stretched across
// the other. With fitContent its own rectangle grows along the axis to hold them all, as the
// content of a scrolling list does (its anchors then must not stretch along that axis). It arranges
// them each time the interface lays out.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine::ui {

enum class LayoutDirection { Vertical, Horizontal };

class LayoutGroup : public Behaviour {
  public:
    static void Reflect(ClassBuilder<LayoutGroup>& c);  // what scene files set and bind

    LayoutDirection direction = LayoutDirection::Vertical;
    float spacing = 0.0f;
    glm::vec4 padding{0.0f};  // left, right, top, bottom in canvas units
    bool fitContent = false;

    void Arrange();  // places the children now (the interface server calls it every layout)
};

}  // namespace engine::ui
