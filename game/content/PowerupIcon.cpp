/*
 * Copies the picture once at start but recomputes the bar every frame, so linkedConsumable must be
 * set before Start runs for the picture to appear.
 */
#include "game/content/PowerupIcon.h"

#include "game/content/Consumable.h"

namespace game {

GRIMBLE_COMPONENT(PowerupIcon)

void PowerupIcon::Reflect(engine::ClassBuilder<PowerupIcon>& c) {
    c.Field("icon", &PowerupIcon::icon).Field("slider", &PowerupIcon::slider);
}

void PowerupIcon::Start() {
    Consumable* linked = linkedConsumable.Get();
    if (engine::ui::Image* image = icon.Get(); image && linked) image->SetSprite(linked->icon);
}

void PowerupIcon::Update() {
    Consumable* linked = linkedConsumable.Get();
    engine::ui::Slider* bar = slider.Get();
    if (!linked || !bar || linked->duration <= 0.0f) return;
    // With 3 of 10 seconds gone the bar stands at 0.7.
    bar->SetValueWithoutNotify(1.0f - linked->timeActive() / linked->duration);
}

}  // namespace game
