// The theme a player picks on the loadout dresses the levels: the sky, the sunlight and the fog
// of the level driven next, and of the level after it.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/content/ThemeData.h"
#include "game/content/ThemeDatabase.h"
#include "game/level/Menu.h"
#include "game/util/MeshCombiner.h"
#include "support/played_game.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using ::testing_support::PlayedGame;

// Launches the whole game over a temporary folder with a player given a second theme, then
// compares the main camera's sky and fog and the gathered lights with the ThemeData in use. Both
// tests wait for the theme database to load before reading from it, and drop it at their start and
// end so that neither leans on what another test loaded. One picks the theme through the loadout
// and plays on into the next level; the other combines the meshes first and sets the theme index
// directly.
void ExpectDressedIn(const ThemeData& theme) {
    engine::Camera* camera = engine::Camera::main();
    // A failure here leaves only this helper; the calling test goes on to its next line.
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->backgroundColor, theme.skyColor);
    EXPECT_EQ(camera->fogColor, theme.fogColor);
    EXPECT_EQ(camera->fogEnd, theme.fogEnd);
    engine::LightingData lights = engine::GatherLights();
    // The sun's colour is expected already scaled by its intensity: a blue of 0.5 at intensity 1.2
    // would have to arrive as 0.6. The ambient is compared unscaled.
    EXPECT_NEAR(lights.sunColor.b, theme.sunColor.b * theme.sunIntensity, 1e-4f);
    EXPECT_NEAR(lights.ambient.r, theme.ambientColor.r, 1e-4f);
}

TEST(LevelTheme, TheNightChosenOnTheLoadoutDarkensEveryLevel) {
    DropThemeDatabaseForTesting();
    ::testing_support::TempFolder data;
    PlayedGame game(data.path());
    ASSERT_TRUE(game.Launch("main", [](PlayerData& p) { p.AddTheme("Night"); }));
    ASSERT_TRUE(game.RunUntil([] { return ThemeDatabase::loaded(); }, 300));
    const ThemeData* day = ThemeDatabase::GetThemeData("Day");
    const ThemeData* night = ThemeDatabase::GetThemeData("Night");
    ASSERT_TRUE(day && night);
    // With equal skies the check for the night's sky would pass even if the theme never changed.
    ASSERT_NE(day->skyColor, night->skyColor);
    game.Frames(2);
    ExpectDressedIn(*day);

    ASSERT_TRUE(game.PressAt("Loadout/Canvas/Card/Theme/Select/Next"));
    EXPECT_EQ(PlayerData::instance()->usedTheme, 1);
    ASSERT_TRUE(game.Press("Drive!"));
    // IsStart turns 1 when play begins, so the night is checked in play and not on the loadout.
    ASSERT_TRUE(game.RunUntil([&] { return game.prefs().GetInt("IsStart") == 1; }, 600));
    ExpectDressedIn(*night);

    game.DriveToResult(true);
    ASSERT_TRUE(game.Press("Next"));
    ASSERT_TRUE(
        game.RunUntil([] { return engine::GetScenes().GetSceneByName("level2") != nullptr; }, 60));
    game.Frames(2);
    // The camera must be level2's own; if the first level's were still the main one, the check
    // after it would say nothing about the new level.
    EXPECT_EQ(engine::Camera::main()->gameObject().scene()->name(), "level2");
    ExpectDressedIn(*night);
    DropThemeDatabaseForTesting();
}

// A level whose course and scenery are drawn combined is dressed as before, and a theme can still
// give the road's look another material through the combined renderer that now draws it.
TEST(LevelTheme, ACombinedLevelIsDressedAndKeepsItsMaterialSlots) {
    DropThemeDatabaseForTesting();
    ::testing_support::TempFolder data;
    PlayedGame game(data.path());
    ASSERT_TRUE(game.Launch("main", [](PlayerData& p) { p.AddTheme("Night"); }));
    ASSERT_TRUE(game.RunUntil([] { return ThemeDatabase::loaded(); }, 300));
    game.Frames(2);
    int combined = 0;
    for (const char* name : {"Course", "Scenery"}) {
        engine::GameObject* root = engine::FindObject(name);
        ASSERT_NE(root, nullptr) << name;
        auto* combiner = root->AddComponent<MeshCombiner>();
        combiner->Combine();
        combined += combiner->piecesCombined();
    }
    // If hardly anything were combined, the rest of the test would only look at the plain
    // renderers.
    EXPECT_GT(combined, 20);
    PlayerData::instance()->usedTheme = 1;
    game.Frames(2);
    ExpectDressedIn(*ThemeDatabase::GetThemeData("Night"));

    engine::MeshRenderer* road =
        engine::FindObject("Course/Road/Look")->GetComponent<engine::MeshRenderer>();
    // The road's own renderer is off once combined, so the new material has to go to the renderers
    // that draw in its place.
    ASSERT_FALSE(road->enabled());
    auto asphalt = std::make_shared<engine::Material>();
    int slots = 0;
    for (const auto& slot :
         engine::FindObject("Course")->GetComponent<MeshCombiner>()->combinedRenderers()) {
        // A combined renderer stands for the road when its colour is equal and its shared material
        // is the very same object, compared by address.
        if (slot->color != road->color || &slot->sharedMaterial() != &road->sharedMaterial())
            continue;
        slot->SetMaterial(asphalt);
        EXPECT_TRUE(slot->isActiveAndEnabled());
        ++slots;
    }
    // Without this the test would pass when no combined renderer matched.
    EXPECT_GE(slots, 1);
    DropThemeDatabaseForTesting();
}

}  // namespace
}  // namespace game
