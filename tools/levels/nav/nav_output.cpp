/*
 * Bakes navigation meshes by running an engine over the content folder and writing one file for
 * each set of scenes that has walkable ground. BakeNavigation prepares the engine, its servers and
 * the output folder, then hands BakeScenes the start scene and after it the main scene with each
 * level, stopping at the first failure. BakeScenes loads a set, gathers its geometry and bakes it,
 * reporting through the shared kept count and error text. That text must be empty on entry,
 * because BakeScenes uses it to tell empty ground from a failed bake.
 */
#include "tools/levels/nav/nav_output.h"

#include <unistd.h>

#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_baked.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics_server.h"
#include "engine/stack/standard_servers.h"
#include "engine/ui/ui_server.h"
#include "game/data/PlayerData.h"

namespace levels {
namespace {

namespace fs = std::filesystem;

// A data folder of its own for the engine the bake runs in, gone afterwards.
class ScratchFolder {
  public:
    ScratchFolder()
        : path_(fs::temp_directory_path() / fmt::format("grimble-levels-nav-{}", ::getpid())) {
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The scenes the game has loaded when it bakes: the first alone, the others added to it.
bool BakeScenes(engine::Engine& engine, const std::vector<std::string>& names,
                const fs::path& folder, int* kept, std::string* error) {
    for (size_t i = 0; i < names.size(); ++i) {
        auto mode = i == 0 ? engine::LoadSceneMode::Single : engine::LoadSceneMode::Additive;
        if (!engine.scenes().LoadNow(names[i], mode)) {
            *error = fmt::format("navigation: the scene \"{}\" could not be loaded", names[i]);
            return false;
        }
    }
    engine::NavBakeSettings settings = engine::FindNavigation()->settings();
    engine::NavGeometry geometry = engine::GatherNavGeometry(settings);
    std::vector<engine::Scene*> loaded = engine.scenes().loadedScenes();
    // The name is made from the loaded scenes, so it can only be worked out once the whole set is
    // in.
    fs::path file = folder / engine::BakedNavFileName(loaded);
    engine::NavMeshPtr mesh = engine::BakeNavMesh(geometry, settings, error);
    if (!mesh) {
        std::error_code ec;
        fs::remove(file, ec);  // nothing walkable: an old mesh must not stand in for it
        // No mesh and no error text counts as success and leaves *kept unchanged; any text means
        // the bake failed.
        return error->empty();
    }
    if (!engine::WriteBakedNavMesh(file, engine::NavBakeKey(geometry, settings), *mesh, error))
        return false;
    ++*kept;
    return true;
}

}  // namespace

bool BakeNavigation(const fs::path& contentFolder, const std::vector<int>& levels, int* kept,
                    std::string* error) {
    *kept = 0;
    // Declared before the engine so that it is destroyed after it: the folder must outlast the
    // engine that was given its path.
    ScratchFolder data;
    game::DropPlayerDataForTesting();
    engine::Engine engine({data.path(), contentFolder, true, 1});
    engine::Log::SetMinimumStderrLevel(engine::LogLevel::Error);
    engine::StandardServers servers;  // the scenes as the game loads them; nothing is drawn
    servers.audio = servers.ads = servers.rendering = false;
    if (!engine::AddStandardServers(engine, std::move(servers), error)) return false;
    engine::FindNavigation()->SetKeptFolder({});
    if (!engine.LoadContent(error)) return false;
    game::PlayerData::Create();
    fs::path folder = contentFolder / engine::kBakedNavFolder;
    std::error_code ec;
    // This comes before create_directories, which would accept a link to an existing folder and
    // let the meshes land there.
    if (fs::is_symlink(folder, ec)) {  // another content folder's meshes, most likely
        *error = fmt::format("navigation: {} is a link; the meshes are not written through it",
                             folder.string());
        return false;
    }
    fs::create_directories(folder, ec);
    if (ec) {
        *error = fmt::format("navigation: cannot make {}: {}", folder.string(), ec.message());
        return false;
    }
    bool sound = BakeScenes(engine, {"start"}, folder, kept, error);
    for (size_t i = 0; sound && i < levels.size(); ++i) {
        sound =
            BakeScenes(engine, {"main", fmt::format("level{}", levels[i])}, folder, kept, error);
    }
    engine.scenes().UnloadAllNow();
    game::DropPlayerDataForTesting();
    return sound;
}

}  // namespace levels
