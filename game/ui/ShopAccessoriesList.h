// The shop's accessory list: for each character that has accessories, in catalogue order, a
// header row with the character's name and then a row for each of its accessories, owned or
// not. The rows are made one at a time, each load started when the one before has completed,
// so the list reads in that order; a header that cannot be made ends the chain, an accessory
// row that cannot be made is skipped. An accessory is owned under "character:accessory".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "game/ui/ShopList.h"

namespace game {

class ShopAccessoriesList : public ShopList {
  public:
    static void Reflect(engine::ClassBuilder<ShopAccessoriesList>& c) {
        c.Inherit<ShopList>().Field("headerTemplate", &ShopAccessoriesList::headerTemplate);
    }

    std::string headerTemplate;  // the asset key of the header row

    void Populate() override;  // starts the chain of rows anew
    // Pays, adds the accessory under its compound name, saves, reports, redraws every row.
    void Buy(const std::string& name, int cost, int premiumCost);

  private:
    using Characters = std::shared_ptr<const std::vector<std::string>>;

    // Each chain walks the characters it started with, so a rebuild never changes its road.
    void LoadHeader(const Characters& characters, size_t i);
    void LoadAccessory(const Characters& characters, size_t i, size_t j);
    void Next(const Characters& characters, size_t i, size_t j);
    void SetUpAccessory(engine::GameObject* made, const std::string& character, size_t j);

    std::vector<std::string> m_CharacterList;  // the names shown, in catalogue order
};

}  // namespace game
