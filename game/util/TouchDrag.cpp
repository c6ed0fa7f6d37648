#include "game/util/TouchDrag.h"
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui_server.h"
#include "game/util/InputWrapper.h"

namespace game {

GRIMBLE_COMPONENT(TouchDrag)

void TouchDrag::Start() {
    engine::ui::RectTransform* rect = draggedRect.Get();
    if (!rect) {
        engine::Log::Error("TouchDrag has no draggedRect to drag", id());
        return;
    }
    engine::GameObject* parent = rect->gameObject().parent();
    CanvasRect = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr;
}

// The clamp comes first, so a drag past an edge is put back on the next frame. The drag moves
// whatever the finger is over: the rectangle follows the finger, not the finger's target.
void TouchDrag::Update() {
    engine::ui::RectTransform* rect = draggedRect.Get();
    if (!rect) return;
    glm::vec2 screen = engine::GetScreen().size();
    glm::vec2& at = rect->anchoredPosition;
    at.x = std::clamp(at.x, kEdgeMargin, std::max(kEdgeMargin, screen.x - kEdgeMargin));
    at.y = std::clamp(at.y, kEdgeMargin, std::max(kEdgeMargin, screen.y - kEdgeMargin));

    if (InputWrapper::Input::touchCount() < 1) return;
    touch = InputWrapper::Input::GetTouch(0);
    bool onScreen = at.x > 0.0f && at.x < screen.x && at.y > 0.0f && at.y < screen.y;
    if (touch.phase == engine::TouchPhase::Moved && engine::ui::IsPointerOverUI(touch.fingerId) &&
        onScreen) {
        at += touch.deltaPosition * speedModifier;
    }
}

}  // namespace game
