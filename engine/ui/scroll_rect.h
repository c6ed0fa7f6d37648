// A scrolling list: dragging on it (or on a control inside it, once the drag is longer than
// kDragThreshold) moves its content, and the mouse wheel scrolls it. The content is anchored
// at the viewport's top (vertical) or left (horizontal) edge with its pivot there, and stays
// within its travel: from its start to where its far end meets the viewport's. The viewport is
// this object's rectangle; a RectMask on it clips the rows.
#pragma once

#include "engine/ui/selectable.h"

namespace engine::ui {

inline constexpr float kDragThreshold = 20.0f;  // screen pixels before a press becomes a drag

class ScrollRect : public Selectable {
  public:
    static void Reflect(ClassBuilder<ScrollRect>& c);  // what scene files set and bind

    Handle<RectTransform> content;
    bool vertical = true;
    bool horizontal = false;
    float wheelStep = 80.0f;  // canvas units a wheel notch scrolls

    void ScrollBy(glm::vec2 units);  // moves the content by canvas units, kept in its travel
    void OnPointerDown(const PointerEvent& event) override;  // holds the content's place
    void OnPointerDrag(const PointerEvent& event) override;  // moves it with the pointer
    void RefreshLook() override {}                           // a list shows no press
    bool TakesDrags() const override { return true; }

  private:
    glm::vec2 pressedAt_{0.0f};
    glm::vec2 contentAt_{0.0f};
};

}  // namespace engine::ui
