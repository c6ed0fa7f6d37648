// A rectangle of the user interface, placed in its parent rectangle by anchors, pivot,
// anchored position and size; its object's local scale (x, y) scales it about its pivot,
// together with everything under it. Rotation does not apply to rectangles.
//
// The anchors are fractions of the parent rectangle (0, 0 bottom left, 1, 1 top right). With
// both anchors at one point, the pivot sits anchoredPosition away from it and sizeDelta is the
// size; with stretched anchors, sizeDelta is what the rectangle adds to the anchors' span.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine::ui {

// An axis-aligned rectangle in screen pixels (origin bottom left, y up).
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const {  // edges included
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Where a rectangle lies: its local frame (origin at its pivot) mapped to the screen, and the
// rectangle in that frame's units (canvas units, before scale).
struct UiFrame {
    glm::vec2 origin{0.0f};  // screen position of the local origin
    glm::vec2 scale{1.0f};   // screen pixels per local unit
    glm::vec2 min{0.0f};     // the rectangle's corners in local units
    glm::vec2 max{0.0f};
    glm::vec2 ToScreen(glm::vec2 local) const { return origin + scale * local; }
    ScreenRect screen() const;  // the corners on the screen, min below and left of max
    glm::vec2 size() const { return max - min; }  // local units
};

class RectTransform : public Component {
  public:
    static void Reflect(ClassBuilder<RectTransform>& c);  // what scene files set and bind

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};  // the pivot's offset from the anchors' reference point
    glm::vec2 sizeDelta{100.0f};

    void SetAnchors(glm::vec2 min, glm::vec2 max);  // both corners at once
    void Stretch();                                 // fill the parent: anchors 0..1, no offsets
    ScreenRect screenRect() const;  // now, through its canvas; empty outside any canvas
    UiFrame screenFrame() const;    // likewise, with the scale of its canvas units
};

UiFrame CanvasFrame(glm::vec2 screenSize, float scaleFactor);  // the whole screen
// The frame of object under parent: its RectTransform's placement, or the parent's own
// rectangle when it has none; scaled by the object's local scale.
UiFrame ChildFrame(const UiFrame& parent, const GameObject& object);
// The same with the object's RectTransform already found (null: it has none).
UiFrame ChildFrame(const UiFrame& parent, const GameObject& object, const RectTransform* rect);

}  // namespace engine::ui
