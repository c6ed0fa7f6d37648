// The start screen's button: marks the player's first press in the record, then goes to the
// main scene.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class StartButton : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<StartButton>& c) {
        c.Operation("StartGame", &StartButton::StartGame);
    }

    // On a new player's first press: ftueLevel 1, saved, and the first-interaction event.
    // Then, every time, loads "main" in place of every loaded scene.
    void StartGame();
};

}  // namespace game
