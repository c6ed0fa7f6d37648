/*
 * Turns anchors, pivot, offset and size into screen rectangles. screenFrame walks from the object
 * up to its outermost canvas, then back down, handing each frame to ChildFrame to get the next.
 * Nothing is cached, so a result follows the current fields, parents and screen size, at the cost
 * of a walk per call.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

ScreenRect UiFrame::screen() const {
    glm::vec2 a = ToScreen(min);
    glm::vec2 b = ToScreen(max);
    // Sorted per axis, because a negative scale swaps the corners.
    return {glm::min(a, b), glm::max(a, b)};
}

void RectTransform::Reflect(ClassBuilder<RectTransform>& c) {
    c.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}
GRIMBLE_COMPONENT(RectTransform)

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
}

void RectTransform::Stretch() {
    SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

ScreenRect RectTransform::screenRect() const {
    return screenFrame().screen();
}

UiFrame RectTransform::screenFrame() const {
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        // Overwritten on the way up, so the outermost canvas wins.
        if (const Canvas* c = o->GetComponent<Canvas>()) canvas = c;
        chain.push_back(o);
    }
    if (!canvas) return {};
    UiFrame frame = canvas->RootFrame(engine::GetScreen().size());
    bool below = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (below) frame = ChildFrame(frame, **it);
        // Set after the test above, so the canvas's own object keeps the root frame and its
        // ancestors are skipped.
        below = below || *it == &canvas->gameObject();
    }
    return frame;
}

UiFrame CanvasFrame(glm::vec2 screenSize, float scaleFactor) {
    UiFrame frame;
    frame.scale = glm::vec2(scaleFactor);
    // 1920 pixels at scaleFactor 2 give 960 units; scaleFactor must not be zero.
    frame.max = screenSize / scaleFactor;
    return frame;
}

UiFrame ChildFrame(const UiFrame& parent, const GameObject& object) {
    return ChildFrame(parent, object, object.GetComponent<RectTransform>());
}

UiFrame ChildFrame(const UiFrame& parent, const GameObject& object, const RectTransform* rect) {
    glm::vec2 localScale(object.transform().localScale());
    UiFrame child;
    child.scale = parent.scale * localScale;
    if (!rect) {
        child.origin = parent.origin;
        child.min = parent.min;
        child.max = parent.max;
        return child;
    }
    // Along one axis, a parent from 0 to 800 with both anchors 0.5, pivot 0.5, anchoredPosition 10
    // and sizeDelta 100 gives size 100, the pivot at 410 and corners at -50 and 50 around it.
    glm::vec2 span = parent.size();
    glm::vec2 anchorLow = parent.min + rect->anchorMin * span;
    glm::vec2 anchorHigh = parent.min + rect->anchorMax * span;
    glm::vec2 size = anchorHigh - anchorLow + rect->sizeDelta;
    glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * rect->pivot + rect->anchoredPosition;
    // Mapped with the parent's scale, so the object's own scale leaves its pivot in place.
    child.origin = parent.ToScreen(pivotAt);
    child.min = -rect->pivot * size;
    child.max = (1.0f - rect->pivot) * size;
    return child;
}

}  // namespace engine::ui
