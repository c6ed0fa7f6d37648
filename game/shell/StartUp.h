// Prepares the preference keys whenever the main scene loads: the first-run defaults once
// per installation, and the per-level keys on every run. Carries the developer switch
// that starts the game at a chosen level and keeps it there.
#pragma once

#include <optional>

#include "engine/core/reflection.h"

namespace engine {
class PreferenceStore;
}

namespace game {

class StartUp : public engine::Behaviour {
  public:
    static void Reflect(engine::ClassBuilder<StartUp>& c) {
        c.Field("TestingMode", &StartUp::TestingMode)
            .Field("LevelIdForTest", &StartUp::LevelIdForTest);
    }

    bool TestingMode = false;
    int LevelIdForTest = 0;

    // Every StartUp that wakes from now on is in testing mode at this level (none: as loaded);
    // the command line's way to flip the developer switch for one launch.
    static void OverrideTestingLevel(std::optional<int> levelId);
    static void WriteFirstRunValues(engine::PreferenceStore& prefs);  // a new installation's keys
    // Marks the keys kept from one launch to the next (the player's level, score, games
    // played, switches and run flags) as lasting: their changes are written at once.
    static void MarkLastingKeys(engine::PreferenceStore& prefs);

  protected:
    void Awake() override;

  private:
    static std::optional<int> testingOverride_;
};

}  // namespace game
