// Invincibility: obstacles pass through the runner, who blinks, for the power-up's duration.
#pragma once

#include "game/content/Consumable.h"

namespace game {

class Invincibility : public Consumable {
  public:
    static void Reflect(engine::ClassBuilder<Invincibility>& c) { c.Inherit<Consumable>(); }

    ConsumableType GetConsumableType() const override { return ConsumableType::INVINCIBILITY; }
    std::string GetConsumableName() const override { return "Invincible"; }
    int GetPrice() const override { return 200; }
    int GetPremiumCost() const override { return 5; }

    engine::Routine Started(CharacterInputController& c) override;  // blinking for the duration
    void Tick(CharacterInputController& c) override;   // invincible every frame until the end
    void Ended(CharacterInputController& c) override;  // vulnerable again
};

}  // namespace game
