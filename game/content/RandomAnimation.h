// On an animation state with variants (idles, say): each time the state is entered it picks
// one, writing a random 0..count-1 into an integer parameter of the animator.
#pragma once

#include <string>

#include "engine/anim/state_behaviour.h"

namespace game {

class RandomAnimation : public engine::StateBehaviour {
  public:
    static void Reflect(engine::RecordBuilder<RandomAnimation>& r) {
        r.Field("parameter", &RandomAnimation::parameter).Field("count", &RandomAnimation::count);
    }

    std::string parameter;  // an integer parameter of the animator
    int count = 1;          // the number of variants

    void OnStateEnter(engine::Animator& animator, int layer) override;  // draws a variant
};

}  // namespace game
