// The score doubler: doubles the run's multiplier from the moment its start effect is in
// place until it ends. A second one only restarts the first, so they never stack.
#pragma once

#include "game/content/Consumable.h"

namespace game {

class Score2Multiplier : public Consumable {
  public:
    static void Reflect(engine::ClassBuilder<Score2Multiplier>& c) { c.Inherit<Consumable>(); }

    ConsumableType GetConsumableType() const override { return ConsumableType::SCORE_MULTIPLAYER; }
    std::string GetConsumableName() const override { return "x2"; }
    int GetPrice() const override { return 10; }
    int GetPremiumCost() const override { return 0; }

    engine::Routine Started(CharacterInputController& c) override;  // then the doubling begins
    void Ended(CharacterInputController& c) override;               // the doubling stops

    static int MultiplyModify(int multi) { return multi * 2; }  // the track's modifier

  private:
    bool m_Registered = false;
};

}  // namespace game
