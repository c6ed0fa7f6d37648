// On an animation state of the runner character (a stumble, say): when the animation leaves
// it and the character is not dead, the run moves again.
#pragma once

#include "engine/anim/state_behaviour.h"

namespace game {

class RestartRunning : public engine::StateBehaviour {
  public:
    static void Reflect(engine::RecordBuilder<RestartRunning>&) {}

    static constexpr const char* s_DeadHash = "Dead";  // the character's death bool

    void OnStateExit(engine::Animator& animator, int layer) override;  // restarts the run
};

}  // namespace game
