/*
 * Moves the content through its anchoredPosition. A press records where pointer and content were;
 * each drag works out the wanted place from those two and passes the difference to ScrollBy, which
 * holds the limits.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

void ScrollRect::Reflect(ClassBuilder<ScrollRect>& c) {
    c.Field("content", &ScrollRect::content)
        .Field("vertical", &ScrollRect::vertical)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("wheelStep", &ScrollRect::wheelStep);
}
GRIMBLE_COMPONENT(ScrollRect)

void ScrollRect::ScrollBy(glm::vec2 units) {
    RectTransform* moved = content.Get();
    auto* viewport = GetComponent<RectTransform>();
    if (!moved || !viewport) return;
    // Content 1000 units long in a viewport of 400 leaves 600: y runs from 0 to 600, x from -600
    // to 0. Shorter content gets no travel.
    glm::vec2 spare = glm::max(moved->screenFrame().size() - viewport->screenFrame().size(), 0.0f);
    glm::vec2 at = moved->anchoredPosition + units;
    if (vertical) moved->anchoredPosition.y = std::clamp(at.y, 0.0f, spare.y);
    if (horizontal) moved->anchoredPosition.x = std::clamp(at.x, -spare.x, 0.0f);
}

void ScrollRect::OnPointerDown(const PointerEvent& event) {
    pressedAt_ = event.position;
    if (RectTransform* moved = content.Get()) contentAt_ = moved->anchoredPosition;
}

void ScrollRect::OnPointerDrag(const PointerEvent& event) {
    RectTransform* moved = content.Get();
    auto* viewport = GetComponent<RectTransform>();
    if (!interactable || !moved || !viewport) return;
    glm::vec2 scale = glm::abs(viewport->screenFrame().scale);
    if (scale.x <= 0.0f || scale.y <= 0.0f) return;
    // Measured from the press, not the last event, so dragging past an end adds nothing up: the
    // content follows again once the pointer is back in range.
    glm::vec2 wanted = contentAt_ + (event.position - pressedAt_) / scale;
    ScrollBy(wanted - moved->anchoredPosition);
}

}  // namespace engine::ui
