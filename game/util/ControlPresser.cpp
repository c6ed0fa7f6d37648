/*
 * Turns taps, drags, key presses and typed text into a queue of steps and feeds them to the
 * engine's input over several frames. Tap, Drag, PressKey and Type append to steps_, and the input
 * sees nothing until Update takes the front step and then waits as many calls as it asks for. Tap
 * refuses while steps are queued; the other three line up behind whatever is there.
 */
#include "game/util/ControlPresser.h"
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_server.h"

namespace game {

// Gives (-1, -1) for a control without a RectTransform.
glm::vec2 ControlPresser::Middle(const engine::ui::Selectable& control) {
    const auto* rect = control.GetComponent<engine::ui::RectTransform>();
    return rect ? rect->screenRect().center() : glm::vec2(-1.0f);
}

// The middle of control's rectangle, when a hit test gives that point to the control: a person
// taps a button in its middle, and waits while something lies over it.
std::optional<glm::vec2> ControlPresser::FreePoint(const engine::ui::Selectable& control) {
    if (!control.isActiveAndEnabled()) return std::nullopt;
    const auto* rect = control.GetComponent<engine::ui::RectTransform>();
    const auto* ui = engine::GetEngine().FindServer<engine::ui::UiServer>();
    if (!rect || !ui) return std::nullopt;
    const glm::vec2 at = rect->screenRect().center();
    // The hit may land on a child of the control, such as its caption, so the walk climbs the
    // parents until it meets the control itself.
    for (engine::GameObject* o = ui->RaycastTarget(at); o; o = o->parent())
        if (o == &control.gameObject()) return at;
    return std::nullopt;
}

bool ControlPresser::Reachable(const engine::ui::Selectable& control) {
    return FreePoint(control).has_value();
}

bool ControlPresser::Tap(const engine::ui::Selectable& control) {
    std::optional<glm::vec2> at = busy() ? std::nullopt : FreePoint(control);
    if (!at) return false;
    steps_.push_back({Step::Kind::Touch, engine::TouchPhase::Began, *at, {}, {}, kTapFrames});
    steps_.push_back({Step::Kind::Touch, engine::TouchPhase::Ended, *at, {}, {}, 1});
    return true;
}

void ControlPresser::Drag(glm::vec2 from, glm::vec2 to) {
    steps_.push_back({Step::Kind::Touch, engine::TouchPhase::Began, from, {}, {}, 1});
    // The last move lands exactly on the end point: from x 0 to 80 the moves go to 10, 20 and so
    // on up to 80.
    for (int i = 1; i <= kDragFrames; ++i) {
        glm::vec2 at = from + (to - from) * (static_cast<float>(i) / kDragFrames);
        steps_.push_back({Step::Kind::Touch, engine::TouchPhase::Moved, at, {}, {}, 1});
    }
    // Held still before it lifts, so the list does not fling on.
    steps_.push_back({Step::Kind::Touch, engine::TouchPhase::Ended, to, {}, {}, kTapFrames});
}

void ControlPresser::PressKey(engine::Key key) {
    steps_.push_back({Step::Kind::Key, {}, {}, key, {}, 1});
}

void ControlPresser::Type(std::string text) {
    steps_.push_back({Step::Kind::Text, {}, {}, {}, std::move(text), 1});
}

void ControlPresser::Update() {
    if (steps_.empty() || wait_-- > 0) return;
    Step step = steps_.front();
    // After the last step busy() is false at once, yet that step's wait still holds back whatever
    // is queued next.
    steps_.erase(steps_.begin());
    engine::Input& input = engine::GetInput();
    switch (step.kind) {
        case Step::Kind::Touch:
            input.InjectTouch(kFinger, step.phase, step.at);
            break;
        case Step::Kind::Key:
            input.InjectKey(step.key, true);
            input.InjectKey(step.key, false);
            break;
        case Step::Kind::Text:
            input.InjectText(step.text);
            break;
    }
    // The call that ran the step counts as one of its frames: a wait of 3 leaves 2, so two calls
    // return early and the third runs the next step.
    wait_ = step.wait - 1;
}

}  // namespace game
