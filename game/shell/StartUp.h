// Prepares the preference keys whenever the main scene loads: the first-run defaults once
// per installation, and the per-level keys on every run. Carries the developer switch
// that starts the game at a chosen level and keeps it there.
#pragma once

#include "engine/core/reflection.h"

namespace game {

class StartUp : public engine::Behaviour {
public:
    static void Reflect(engine::ClassBuilder<StartUp>& c) {
        c.Field("TestingMode", &StartUp::TestingMode).Field("LevelIdForTest", &StartUp::LevelIdForTest);
    }

    bool TestingMode = false;
    int LevelIdForTest = 0;

protected:
    void Awake() override;
};

}  // namespace game
