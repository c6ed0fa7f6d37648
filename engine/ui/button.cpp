/*
 * Turns pointer calls and the back key into the button's events, each gated by interactable; scene
 * files bind the same events and fields through Reflect.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::Reflect(ClassBuilder<Button>& c) {
    c.Inherit<Selectable>()
        .Field("onClick", &Button::onClick)
        .Field("onPress", &Button::onPress)
        .Field("onRelease", &Button::onRelease)
        .Field("back", &Button::back)
        .Operation("SetCaption", &Button::SetCaption);
}
GRIMBLE_COMPONENT(Button)

Text* Button::caption() const {
    GameObject* first = gameObject().childCount() > 0 ? gameObject().GetChild(0) : nullptr;
    return first ? first->GetComponent<Text>() : nullptr;
}

void Button::SetCaption(std::string text) {
    if (Text* t = caption()) t->SetText(std::move(text));
}

void Button::OnPointerDown(const PointerEvent&) {
    if (interactable) onPress.Invoke();
}

void Button::OnPointerUp(const PointerEvent&, bool over) {
    if (!interactable) return;
    onRelease.Invoke();
    // Asked again because an onRelease handler may have switched interactable off; then no click
    // follows. A release away from the button ends the press without a click.
    if (over && interactable) onClick.Invoke();
}

}  // namespace engine::ui

namespace engine::ui {

void Button::PressBack() {
    if (interactable) onClick.Invoke();
}

}  // namespace engine::ui
