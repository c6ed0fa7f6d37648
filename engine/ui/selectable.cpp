/*
 * Reflects the settings the controls share and picks the tint for their state. Not being
 * interactable wins over being pressed, and nothing is tinted when neither the handle nor this
 * object yields a graphic.
 */
#include "engine/ui/selectable.h"

namespace engine::ui {

void Selectable::Reflect(ClassBuilder<Selectable>& c) {
    c.Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Operation("SetInteractable", &Selectable::SetInteractable);
}

void Selectable::RefreshLook() {
    Graphic* graphic = targetGraphic.Get();
    if (!graphic) graphic = GetComponent<Graphic>();
    if (!graphic) return;
    graphic->SetStateTint(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

}  // namespace engine::ui
