// The game on the shipped content, as the app starts it, in a data folder of its own that goes
// with it: what the benchmarks that play or draw the whole game stand on. A benchmark adds the
// servers (the standard ones, or with a renderer of its own), sets the screen and its servers
// up, then loads the content.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/stack/standard_servers.h"
#include "game/data/PlayerData.h"
#include "game/shell/GameEvents.h"
#include "game/shell/StartUp.h"

namespace bench {

struct BenchGame {
    // `name` tells the data folders of two benchmarks apart.
    explicit BenchGame(const std::string& name) {
        engine::Log::SetStderrEnabled(false);
        data = std::filesystem::temp_directory_path() /
               ("grimble-bench-" + name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        game::DropPlayerDataForTesting();
        engine = std::make_unique<engine::Engine>(
            engine::EngineConfig{data, GRIMBLE_CONTENT_DIR, true, 1});
    }
    ~BenchGame() {
        engine.reset();
        game::DropPlayerDataForTesting();
        game::GameEvents::OnGameOver.RemoveAllListeners();
        game::GameEvents::OnGameRestart.RemoveAllListeners();
        game::StartUp::OverrideTestingLevel(std::nullopt);
        std::filesystem::remove_all(data);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    bool AddServers(engine::StandardServers servers = {}) {
        ok = engine::AddStandardServers(*engine, std::move(servers), &error);
        return ok;
    }
    bool LoadContent() {
        ok = ok && engine->LoadContent(&error);
        return ok;
    }

    std::filesystem::path data;
    std::string error;
    std::unique_ptr<engine::Engine> engine;
    bool ok = false;
};

}  // namespace bench
