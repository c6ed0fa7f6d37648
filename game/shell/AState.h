// A state of the run framework's stack (the loadout screen, a run, the end of a run): a
// behaviour that GameManager enters, exits and ticks while it is on top.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace game {

class GameManager;

class AState : public engine::Behaviour {
  public:
    engine::Handle<GameManager> manager;  // set by the GameManager that registers the state

    virtual void Enter(AState* from) = 0;  // now on top; from: the old top, null on an empty stack
    virtual void Exit(AState* to) = 0;     // no longer on top; to: the state that will be
    virtual void Tick() = 0;               // one frame while on top
    virtual std::string GetName() = 0;     // the name the state is registered and reached by
};

}  // namespace game
