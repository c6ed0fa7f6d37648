/*
 * Flips the reduced-motion preference on a click and reads it back for the caption, both after the
 * click and whenever the component is enabled.
 */
#include "game/ui/ReducedMotionToggle.h"

#include "engine/core/engine.h"
#include "game/util/ReducedMotion.h"

namespace game {

GRIMBLE_COMPONENT(ReducedMotionToggle)

void ReducedMotionToggle::OnEnable() {
    Show();
}

void ReducedMotionToggle::Toggle() {
    SetReducedMotion(!ReducedMotion());
    Show();
}

void ReducedMotionToggle::Show() {
    if (engine::ui::Text* text = caption.Get())
        text->SetText(ReducedMotion() ? "Reduced motion: On" : "Reduced motion: Off");
}

}  // namespace game
