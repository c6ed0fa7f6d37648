// The run state of the tutorial: plays exactly like a run and answers to the same name; only
// its exact class differs, so that quitting the game during it is not a run given up.
#pragma once

#include "game/states/GameState.h"

namespace game {

class TutorialState : public GameState {
  public:
    static void Reflect(engine::ClassBuilder<TutorialState>& c) { c.Inherit<GameState>(); }
};

}  // namespace game
