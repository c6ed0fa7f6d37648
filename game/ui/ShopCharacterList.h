// The shop's character list: one row for each character of the character catalogue, in the
// catalogue's order. A character is bought once; after a purchase the whole list is rebuilt.
#pragma once

#include <string>

#include "game/content/Character.h"
#include "game/ui/ShopList.h"

namespace game {

class ShopCharacterList : public ShopList {
  public:
    static void Reflect(engine::ClassBuilder<ShopCharacterList>& c) { c.Inherit<ShopList>(); }

    void Populate() override;      // a row for each character in the catalogue
    void Buy(const Character& c);  // pays, adds the character, saves, reports, rebuilds

  private:
    void SetUp(engine::GameObject* made, const std::string& name);
};

}  // namespace game
