// The shop's character list: one row for each character of the character catalogue, in the
// catalogue's order. A character is bought once; after a purchase the whole list is rebuilt.
#pragma once

#include "game/content/Character.h"
#include "game/ui/ShopOwnedOnceList.h"

namespace game {

class ShopCharacterList : public ShopOwnedOnceList<Character> {
  public:
    static void Reflect(engine::ClassBuilder<ShopCharacterList>& c) { c.Inherit<ShopList>(); }

    ShopCharacterList();
};

}  // namespace game
