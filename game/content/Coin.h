// Marks a pick-up on the coins layer as a coin; a premium coin counts as premium currency.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class Coin : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<Coin>& c) { c.Field("isPremium", &Coin::isPremium); }

    bool isPremium = false;
};

}  // namespace game
