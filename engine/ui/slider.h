// A slider from 0 to 1. A press or drag on it sets the value from where the pointer is along
// its rectangle; every change fires onValueChanged with the new value. It keeps its fill
// rectangle's anchors and its handle's at the value, so any images can make its look.
#pragma once

#include "engine/core/control_event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
  public:
    static void Reflect(ClassBuilder<Slider>& c);  // what scene files set and bind

    float value = 0.0f;
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<RectTransform> fillRect;    // stretched from the start to the value
    Handle<RectTransform> handleRect;  // placed at the value
    ControlEvent onValueChanged;       // passes the value, a float

    void SetValue(float v);                      // clamped to 0..1; fires when it changes
    void SetValueWithoutNotify(float v);         // clamped, fires nothing
    float ValueAt(glm::vec2 screenPoint) const;  // the value a pointer there would give
    void OnPointerDown(const PointerEvent& event) override;  // takes the value there
    void OnPointerDrag(const PointerEvent& event) override;  // likewise
    void RefreshLook() override;
    bool TakesDrags() const override {
        return true;
    }  // also places the fill and the handle at the value
};

}  // namespace engine::ui
