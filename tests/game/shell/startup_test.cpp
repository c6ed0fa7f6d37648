// The first-run set-up against the real main scene: defaults, kept keys, per-level resets,
// the testing switch, and the level scene added next to the main scene.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "game/shell/StartUp.h"
#include "support/temp_folder.h"

namespace {

// One run of the program, from loading the content to destroying the engine. Two of them on the
// same folder, one after the other, act as a quit and a relaunch that share only what is on disk.
class Launch {
  public:
    // Reports a failed load with EXPECT, since GoogleTest's fatal assertions cannot be used in a
    // constructor.
    explicit Launch(const std::filesystem::path& data)
        : engine_({data, GRIMBLE_CONTENT_DIR, true, 1}) {
        std::string error;
        loaded_ = engine_.LoadContent(&error);
        EXPECT_TRUE(loaded_) << error;
    }
    engine::Engine& engine() { return engine_; }
    void LoadMain() { ASSERT_NE(engine_.scenes().LoadNow("main"), nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.RunHeadlessFrame();
    }

  private:
    engine::Engine engine_;
    bool loaded_ = false;
};

TEST(StartUp, FirstLaunchWritesDefaultsAndAddsLevelOne) {
    ::testing_support::TempFolder data;
    Launch launch(data.path());
    launch.LoadMain();
    // Gives the level scene frames in which to load before it is looked up below.
    launch.Frames(3);
    engine::PreferenceStore& p = launch.engine().prefs();
    EXPECT_EQ(p.GetInt("DataSetted"), 1);
    EXPECT_EQ(p.GetInt("levelId"), 1);
    EXPECT_EQ(p.GetInt("Score"), 0);
    EXPECT_EQ(p.GetInt("gamesPlayed"), 0);
    EXPECT_EQ(p.GetInt("Music"), 1);
    EXPECT_EQ(p.GetInt("Vibration"), 1);
    EXPECT_EQ(p.GetInt("SpawnOn"), 1);
    EXPECT_FLOAT_EQ(p.GetFloat("PlayerZ"), -2.0f);
    EXPECT_FLOAT_EQ(p.GetFloat("Speed"), 0.0f);  // never written before a level starts
    // A missing key reads as 0, so the value alone cannot tell "never written" from "written as
    // zero"; the type can.
    EXPECT_EQ(p.TypeOf("Speed"), engine::PrefType::None);
    // The level number doubles as the build index, so levelId 1 means the scene at index 1.
    ASSERT_NE(launch.engine().scenes().GetSceneByBuildIndex(1), nullptr);
    // The scene was loaded as "main", so the lookup does not depend on case. Finding it also shows
    // that the level was added beside it and did not replace it.
    EXPECT_NE(launch.engine().scenes().GetSceneByName("Main"), nullptr);
}

TEST(StartUp, LaterLaunchKeepsProgressAndResetsLevelKeys) {
    ::testing_support::TempFolder data;
    {
        // Confined to this block so that the first engine is destroyed, and done with the folder,
        // before the second one opens it.
        Launch first(data.path());
        first.LoadMain();
        first.Frames(2);
        engine::PreferenceStore& p = first.engine().prefs();
        // The values are chosen to differ from what a first launch or a reset leaves, for example
        // Music 0 against the default 1, so a kept key and a rewritten one cannot be confused.
        p.SetInt("levelId", 4);
        p.SetInt("Score", 350);
        p.SetInt("gamesPlayed", 5);
        p.SetInt("Music", 0);
        p.SetInt("Vibration", 0);
        p.SetInt("IsStart", 1);
        p.SetInt("Direction", 1);
        p.SetInt("Deads", 2);
        p.SetInt("xScore", 7);
        p.SetInt("LevelComplete", 1);
        p.SetFloat("PlayerX", 12.5f);
        p.SetFloat("PlayerZ", 80.0f);
        p.SetInt("Dead", 1);
        p.SetFloat("Speed", 5.1f);
    }
    Launch second(data.path());
    // No frame follows before the checks, so the resets have to happen during the load itself.
    second.LoadMain();
    engine::PreferenceStore& p = second.engine().prefs();
    EXPECT_EQ(p.GetInt("levelId"), 4);
    EXPECT_EQ(p.GetInt("Score"), 350);
    EXPECT_EQ(p.GetInt("gamesPlayed"), 5);
    EXPECT_EQ(p.GetInt("Music"), 0);  // sound switched off stays off
    EXPECT_EQ(p.GetInt("Vibration"), 0);
    // The per-level keys begin here: they return to their starting values, while progress and
    // settings above survive.
    EXPECT_EQ(p.GetInt("IsStart"), 0);
    EXPECT_EQ(p.GetInt("Direction"), 0);
    EXPECT_EQ(p.GetInt("Deads"), 0);
    EXPECT_EQ(p.GetInt("xScore"), 0);
    EXPECT_EQ(p.GetInt("LevelComplete"), 0);
    EXPECT_FLOAT_EQ(p.GetFloat("PlayerX"), 0.0f);
    EXPECT_FLOAT_EQ(p.GetFloat("PlayerZ"), -2.0f);
    EXPECT_EQ(p.GetInt("Dead"), 1);              // only play clears it
    EXPECT_FLOAT_EQ(p.GetFloat("Speed"), 5.1f);  // only play rewrites it
}

// A content folder of its own: seven empty levels and a main scene with the switch on.
void WriteTestingContent(const std::filesystem::path& folder) {
    // Only "assets" is set up front; "scenes" starts as null and turns into an array at the first
    // push_back.
    nlohmann::json manifest = {{"assets", nlohmann::json::array()}};
    // Listed first to take build index 0, so that level n lands on index n and level 7 can be
    // looked up as index 7.
    manifest["scenes"].push_back({{"name", "start"}, {"file", "empty.json"}});
    for (int level = 1; level <= 7; ++level) {
        manifest["scenes"].push_back(
            {{"name", "level" + std::to_string(level)}, {"file", "empty.json"}});
    }
    manifest["scenes"].push_back({{"name", "main"}, {"file", "main.json"}});
    std::ofstream(folder / "manifest.json") << manifest.dump();
    std::ofstream(folder / "empty.json") << R"({"objects": []})";
    std::ofstream(folder / "main.json") << R"({"objects": [
        {"name": "StartUp", "components": [
            {"type": "StartUp", "fields": {"TestingMode": true, "LevelIdForTest": 7}}]},
        {"name": "LevelLoader", "components": [{"type": "DontOnDestroy"}]}]})";
}

TEST(StartUp, TestingModeForcesTheLevelOnEveryLaunch) {
    ::testing_support::TempFolder content;
    WriteTestingContent(content.path());
    ::testing_support::TempFolder data;
    // The first launch finds no stored preferences and the second finds those of the first. Both
    // must end at level 7, so the switch cannot be tied to the first-run defaults.
    for (int launchNumber = 1; launchNumber <= 2; ++launchNumber) {
        engine::Engine engine({data.path(), content.path(), true, 1});
        std::string error;
        ASSERT_TRUE(engine.LoadContent(&error)) << error;
        // Written after the content is loaded but before the main scene, so the set-up meets 3 as
        // stored progress and has to override it.
        if (launchNumber == 2) engine.prefs().SetInt("levelId", 3);
        ASSERT_NE(engine.scenes().LoadNow("main"), nullptr);
        for (int i = 0; i < 2; ++i) engine.RunHeadlessFrame();
        EXPECT_EQ(engine.prefs().GetInt("levelId"), 7) << "launch " << launchNumber;
        EXPECT_NE(engine.scenes().GetSceneByBuildIndex(7), nullptr) << "launch " << launchNumber;
        // The stored level must not be loaded even briefly alongside the forced one, so the
        // override has to come before the level is chosen.
        EXPECT_EQ(engine.scenes().GetSceneByBuildIndex(3), nullptr);
    }
}

}  // namespace
