// The shop's theme list: one row for each theme of the theme catalogue, in the
// catalogue's order. A theme is bought once; after a purchase the whole list is rebuilt.
#pragma once

#include <string>

#include "game/content/ThemeData.h"
#include "game/ui/ShopList.h"

namespace game {

class ShopThemeList : public ShopList {
  public:
    static void Reflect(engine::ClassBuilder<ShopThemeList>& c) { c.Inherit<ShopList>(); }

    void Populate() override;      // a row for each theme in the catalogue
    void Buy(const ThemeData& t);  // pays, adds the theme, saves, reports, rebuilds

  private:
    void SetUp(engine::GameObject* made, const std::string& name);
};

}  // namespace game
