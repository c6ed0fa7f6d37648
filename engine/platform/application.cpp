/*
 * Keeps the quit request and exit code for others to read, forwards addresses to the URL opener,
 * and registers a factory that builds the server from the engine's config.
 */
#include "engine/platform/application.h"

#include "engine/platform/url_opener.h"

namespace engine {

void Application::Quit(int exitCode) {
    // Nothing stops here; a repeated call replaces the exit code.
    quitRequested_ = true;
    exitCode_ = exitCode;
}

bool Application::OpenURL(std::string_view url) const {
    return engine::OpenURL(url);
}

namespace {
[[maybe_unused]] const bool kApplicationBuiltIn =
    RegisterBuiltInServer([](Engine& engine) -> std::unique_ptr<Server> {
        const EngineConfig& config = engine.config();
        return std::make_unique<Application>(config.dataFolder, config.contentFolder,
                                             config.headless);
    });
}  // namespace

Application& GetApp() {
    return GetEngine().RequireServer<Application>("application");
}

}  // namespace engine
