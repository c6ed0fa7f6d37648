// What a finished rewarded advertisement for the doubled level reward calls back into: the
// level flow controller, which credits the run's reward again and owns the control that asked.
#pragma once

#include "engine/core/object.h"

namespace game {

class DoubleRewardReceiver : public engine::Behaviour {
  public:
    virtual void RewardDoubled() = 0;                            // credits the run's reward again
    virtual engine::GameObject* doubleRewardButton() const = 0;  // the control; null when none
};

}  // namespace game
