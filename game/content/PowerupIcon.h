// The icon of one active power-up in the run's display: its picture, and a bar that drains
// from full to empty over the power-up's duration.
#pragma once

#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace game {

class Consumable;

class PowerupIcon : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<PowerupIcon>& c);

    engine::Handle<Consumable> linkedConsumable;  // the power-up shown; set by the run state
    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::ui::Slider> slider;  // 0..1: the share of the duration left

  protected:
    void Start() override;   // shows the linked power-up's picture
    void Update() override;  // drains the bar
};

}  // namespace game
