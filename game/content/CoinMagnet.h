// The coin magnet: while it runs, ordinary coins in a long flat box around the runner are
// pulled in by the character's collider.
#pragma once

#include <glm/glm.hpp>

#include "game/content/Consumable.h"

namespace game {

class CoinMagnet : public Consumable {
  public:
    static void Reflect(engine::ClassBuilder<CoinMagnet>& c) { c.Inherit<Consumable>(); }

    static constexpr glm::vec3 k_HalfExtentsBox{20.0f, 1.0f, 1.0f};
    static constexpr int k_MaxCoins = 20;  // colliders found per frame

    ConsumableType GetConsumableType() const override { return ConsumableType::COIN_MAG; }
    std::string GetConsumableName() const override { return "Magnet"; }
    int GetPrice() const override { return 750; }
    int GetPremiumCost() const override { return 0; }

    void Tick(CharacterInputController& c) override;  // also magnetises the coins in reach
};

}  // namespace game
