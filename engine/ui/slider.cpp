/*
 * Converts between a pointer position, a value in 0..1 and anchors. Press and drag go through
 * ValueAt and SetValue; RefreshLook later reads value and writes it into the anchors of the fill
 * and the handle, so a value written straight to the field also shows at the next refresh.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

GRIMBLE_ENUM(engine::ui::SliderDirection, {"LeftToRight", engine::ui::SliderDirection::LeftToRight},
             {"RightToLeft", engine::ui::SliderDirection::RightToLeft},
             {"BottomToTop", engine::ui::SliderDirection::BottomToTop},
             {"TopToBottom", engine::ui::SliderDirection::TopToBottom})

namespace engine::ui {
namespace {

bool Vertical(SliderDirection d) {
    return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom;
}

bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

}  // namespace

void Slider::Reflect(ClassBuilder<Slider>& c) {
    c.Inherit<Selectable>()
        .Field("value", &Slider::value)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Operation("SetValue", &Slider::SetValue);
}
GRIMBLE_COMPONENT(Slider)

void Slider::SetValue(float v) {
    float before = value;
    SetValueWithoutNotify(v);
    // Compared after clamping, so SetValue(1.5) at value 1 fires nothing.
    if (value != before) onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
    // clamp alone would let NaN through, as comparisons with it are false.
    value = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

float Slider::ValueAt(glm::vec2 p) const {
    const auto* rect = GetComponent<RectTransform>();
    if (!rect) return value;
    ScreenRect r = rect->screenRect();
    int axis = Vertical(direction) ? 1 : 0;
    float length = r.max[axis] - r.min[axis];
    // Returning the current value makes SetValue see no change.
    if (length <= 0.0f) return value;
    // On a rectangle from 100 to 300, a pointer at 150 gives 0.25, or 0.75 when reversed.
    float t = std::clamp((p[axis] - r.min[axis]) / length, 0.0f, 1.0f);
    return Reversed(direction) ? 1.0f - t : t;
}

void Slider::OnPointerDown(const PointerEvent& event) {
    if (interactable) SetValue(ValueAt(event.position));
}

void Slider::OnPointerDrag(const PointerEvent& event) {
    if (interactable) SetValue(ValueAt(event.position));
}

void Slider::RefreshLook() {
    Selectable::RefreshLook();
    int axis = Vertical(direction) ? 1 : 0;
    float at = Reversed(direction) ? 1.0f - value : value;
    if (RectTransform* fill = fillRect.Get()) {
        // RightToLeft at 0.25 fills from 0.75 to 1. The other axis keeps the anchors it was given.
        fill->anchorMin[axis] = Reversed(direction) ? at : 0.0f;
        fill->anchorMax[axis] = Reversed(direction) ? 1.0f : at;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

}  // namespace engine::ui
