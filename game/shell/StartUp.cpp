/*
 * Sorts each wake of the component into a first or a later run by the stored DataSetted key,
 * writes the matching keys, and lets a testing level override the result.
 */
#include "game/shell/StartUp.h"

#include "engine/core/engine.h"

namespace game {

GRIMBLE_COMPONENT(StartUp)

std::optional<int> StartUp::testingOverride_;

void StartUp::OverrideTestingLevel(std::optional<int> levelId) {
    testingOverride_ = levelId;
}

void StartUp::WriteFirstRunValues(engine::PreferenceStore& prefs) {
    prefs.SetInt("levelId", 1);
    prefs.SetInt("Score", 0);
    prefs.SetInt("Direction", 0);
    prefs.SetInt("Deads", 0);
    prefs.SetInt("Dead", 0);
    prefs.SetInt("gamesPlayed", 0);
    // This mark makes later wakes take the short reset in Awake instead of these defaults.
    prefs.SetInt("DataSetted", 1);
    prefs.SetInt("SpawnOn", 1);
    prefs.SetFloat("PlayerX", 0.0f);
    prefs.SetFloat("PlayerZ", -2.0f);
    prefs.SetInt("xScore", 0);
    prefs.SetInt("LevelComplete", 0);
    prefs.SetInt("Music", 1);
    prefs.SetInt("Vibration", 1);
}

void StartUp::MarkLastingKeys(engine::PreferenceStore& prefs) {
    // The keys Awake resets on later runs, such as Direction and PlayerX, are left out.
    for (const char* key : {"DataSetted", "levelId", "Score", "gamesPlayed", "Music", "Vibration",
                            "Dead", "SpawnOn"}) {
        prefs.MarkLasting(key);
    }
}

void StartUp::Awake() {
    engine::PreferenceStore& prefs = engine::GetPrefs();
    // Marked before the first write, so the writes below already count as lasting.
    MarkLastingKeys(prefs);
    bool laterRun = prefs.GetInt("DataSetted") == 1;
    prefs.SetInt("IsStart", 0);
    if (laterRun) {
        prefs.SetInt("Direction", 0);
        prefs.SetInt("Deads", 0);
        prefs.SetFloat("PlayerX", 0.0f);
        prefs.SetFloat("PlayerZ", -2.0f);
        prefs.SetInt("xScore", 0);
        prefs.SetInt("LevelComplete", 0);
    } else {
        WriteFirstRunValues(prefs);
    }
    if (testingOverride_) {
        TestingMode = true;
        LevelIdForTest = *testingOverride_;
    }
    // Comes last to win over both branches: with a stored levelId of 7 and LevelIdForTest 3, the
    // game starts at 3.
    if (TestingMode) prefs.SetInt("levelId", LevelIdForTest);
}

}  // namespace game
