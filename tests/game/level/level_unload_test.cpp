// A level takes everything it made with it when it goes: the fish its flock brings and the
// wrecks its barrels leave are the level's, not the main scene's, so that playing level after
// level does not pile them up there.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "game/combat/ExplosiveBarrelScript.h"
#include "support/main_scene_launch.h"
#include "support/temp_folder.h"

namespace {

TEST(LevelUnload, WhatALevelMadeGoesWithIt) {
    ::testing_support::TempFolder data;
    std::unique_ptr<engine::Engine> engine;
    ::testing_support::LaunchMainScene(data.path(), engine);
    if (HasFatalFailure()) return;
    engine::SceneManager& scenes = engine->scenes();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine->RunHeadlessFrame();
    };
    frames(120);  // the main scene settles: the loadout's character has loaded
    for (const char* name : {"level13", "level14"}) {  // the barrels, the flock
        SCOPED_TRACE(name);
        // The first visit may leave what lasts the run (pools grown, assets loaded); a second
        // visit leaves nothing more.
        size_t after[2] = {};
        for (size_t& live : after) {
            engine::Scene* level = scenes.LoadNow(name, engine::LoadSceneMode::Additive);
            ASSERT_NE(level, nullptr);
            frames(5);
            for (auto* barrel : engine::FindObjectsOfType<game::ExplosiveBarrelScript>())
                barrel->explode = true;
            frames(60);
            scenes.UnloadSceneAsync(level);
            frames(5);
            live = engine::ObjectTable::LiveCount();
        }
        EXPECT_EQ(after[1], after[0]);
    }
    game::DropPlayerDataForTesting();
}

}  // namespace
