// A row of a power-up list (loadout, shop): the count carried and the power-up's picture.
#pragma once

#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class ConsumableIcon : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<ConsumableIcon>& c) {
        c.Field("numberTxt", &ConsumableIcon::numberTxt).Field("iconImg", &ConsumableIcon::iconImg);
    }

    engine::Handle<engine::ui::Text> numberTxt;
    engine::Handle<engine::ui::Image> iconImg;
};

}  // namespace game
