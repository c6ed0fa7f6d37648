// The shop's theme list: one row for each theme of the theme catalogue, in the
// catalogue's order. A theme is bought once; after a purchase the whole list is rebuilt.
#pragma once

#include "game/content/ThemeData.h"
#include "game/ui/ShopOwnedOnceList.h"

namespace game {

class ShopThemeList : public ShopOwnedOnceList<ThemeData> {
  public:
    static void Reflect(engine::ClassBuilder<ShopThemeList>& c) { c.Inherit<ShopList>(); }

    ShopThemeList();
};

}  // namespace game
