// What the things a weapon marks share: the mark itself is only a flag (a target's isHit, a
// barrel's explode), and the thing acts on it in its next frame step, once, by starting a
// routine that waits randomTime, a delay drawn anew every frame between minTime and maxTime.
// routineStarted holds while that routine runs, so further marks meanwhile change nothing.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class HitState : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<HitState>& c) {
        c.Field("minTime", &HitState::minTime).Field("maxTime", &HitState::maxTime);
    }

    float randomTime = 0.0f;  // the delay, drawn every frame
    bool routineStarted = false;
    float minTime = 0.0f;  // bounds of the delay, in seconds
    float maxTime = 0.0f;

  protected:
    // The frame step's start: draws this frame's delay; true when marked is set and no
    // routine runs yet, which is when the thing acts.
    bool ReactNow(bool marked);
};

}  // namespace game
