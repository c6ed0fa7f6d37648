// The game's own main scene launched as the app does for play: the interface, content, physics
// and navigation, the player record, and the main scene with its level. For tests that play the
// shipped levels.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics_server.h"
#include "engine/stack/standard_servers.h"
#include "engine/ui/ui_server.h"
#include "game/data/PlayerData.h"

namespace testing_support {

// A fresh record and a new engine on data; a failed step fails the calling test.
inline void LaunchMainScene(const std::filesystem::path& data,
                            std::unique_ptr<engine::Engine>& engine) {
    game::DropPlayerDataForTesting();
    engine =
        std::make_unique<engine::Engine>(engine::EngineConfig{data, GRIMBLE_CONTENT_DIR, true, 1});
    std::string error;
    engine::StandardServers servers;  // the interface: a shooting level's crosshair is dragged
    servers.rendering = false;
    ASSERT_TRUE(engine::AddStandardServers(*engine, std::move(servers), &error)) << error;
    ASSERT_TRUE(engine->LoadContent(&error)) << error;
    engine::GetScreen().SetSize(540, 960);
    game::PlayerData::Create();
    ASSERT_NE(engine->scenes().LoadNow("main"), nullptr);
}

}  // namespace testing_support
