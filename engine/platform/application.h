// The application around the game: its folders, quitting with an exit code, opening a web
// address in the browser.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

class Application {
public:
    Application(std::filesystem::path dataFolder, std::filesystem::path contentFolder, bool headless)
        : dataFolder_(std::move(dataFolder)), contentFolder_(std::move(contentFolder)), headless_(headless) {}

    const std::filesystem::path& dataFolder() const { return dataFolder_; }      // the player's files
    const std::filesystem::path& contentFolder() const { return contentFolder_; }  // scenes, templates
    bool isHeadless() const { return headless_; }

    void Quit(int exitCode = 0);  // the frame loop ends after this frame
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // Opens an http or https address in the browser; anything else is refused and logged.
    bool OpenURL(std::string_view url) const;

private:
    std::filesystem::path dataFolder_;
    std::filesystem::path contentFolder_;
    bool headless_;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace engine
