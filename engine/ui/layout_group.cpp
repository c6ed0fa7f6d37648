/*
 * Walks the children once with a cursor that starts after the leading padding and advances by each
 * placed child's sizeDelta along the stacking axis. Each call overwrites the placed children's
 * anchors, pivot, position and cross-axis size, so values set there by hand do not last.
 */
#include "engine/ui/layout_group.h"

#include "engine/ui/rect_transform.h"

GRIMBLE_ENUM(engine::ui::LayoutDirection, {"Vertical", engine::ui::LayoutDirection::Vertical},
             {"Horizontal", engine::ui::LayoutDirection::Horizontal})

namespace engine::ui {

void LayoutGroup::Reflect(ClassBuilder<LayoutGroup>& c) {
    c.Field("direction", &LayoutGroup::direction)
        .Field("spacing", &LayoutGroup::spacing)
        .Field("padding", &LayoutGroup::padding)
        .Field("fitContent", &LayoutGroup::fitContent);
}
GRIMBLE_COMPONENT(LayoutGroup)

void LayoutGroup::Arrange() {
    bool vertical = direction == LayoutDirection::Vertical;
    float left = padding.x, right = padding.y, top = padding.z, bottom = padding.w;
    float cursor = vertical ? top : left;
    int placed = 0;
    for (int i = 0; i < gameObject().childCount(); ++i) {
        GameObject* child = gameObject().GetChild(i);
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect || !child->activeSelf()) continue;
        if (placed++ > 0) cursor += spacing;
        if (vertical) {
            rect->SetAnchors({0, 1}, {1, 1});
            rect->pivot = {0.5f, 1.0f};
            // Padding of left 10 and right 30 shifts the centre by -10 and cuts the width by 40,
            // leaving exactly those margins.
            rect->anchoredPosition = {(left - right) * 0.5f, -cursor};
            rect->sizeDelta.x = -(left + right);
            cursor += rect->sizeDelta.y;
        } else {
            rect->SetAnchors({0, 0}, {0, 1});
            rect->pivot = {0.0f, 0.5f};
            rect->anchoredPosition = {cursor, (bottom - top) * 0.5f};
            rect->sizeDelta.y = -(top + bottom);
            cursor += rect->sizeDelta.x;
        }
    }
    auto* own = GetComponent<RectTransform>();
    if (!fitContent || !own) return;
    if (vertical) {
        // Top 10, children of 50 and 30, spacing 5 and bottom 10 give 105; without placed children
        // only the padding remains.
        own->sizeDelta.y = cursor + bottom;
    } else {
        own->sizeDelta.x = cursor + right;
    }
}

}  // namespace engine::ui
