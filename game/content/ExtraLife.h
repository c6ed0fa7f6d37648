// The extra life: one life more, up to three; at three lives a few coins instead.
#pragma once

#include "game/content/Consumable.h"

namespace game {

class ExtraLife : public Consumable {
  public:
    static void Reflect(engine::ClassBuilder<ExtraLife>& c) { c.Inherit<Consumable>(); }

    static constexpr int k_MaxLives = 3;
    static constexpr int k_CoinValue = 10;  // given instead of a life at full lives

    ConsumableType GetConsumableType() const override { return ConsumableType::EXTRALIFE; }
    std::string GetConsumableName() const override { return "Life"; }
    int GetPrice() const override { return 2000; }
    int GetPremiumCost() const override { return 5; }

    bool CanBeUsed(CharacterInputController& c) override;           // not at full lives
    engine::Routine Started(CharacterInputController& c) override;  // a life, or the coins
};

}  // namespace game
