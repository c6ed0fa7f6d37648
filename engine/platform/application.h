// The application around the game: its folders, quitting with an exit code, opening a web
// address in the browser.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

class Application : public Server {
  public:
    Application(std::filesystem::path dataFolder, std::filesystem::path contentFolder,
                bool headless)
        : dataFolder_(std::move(dataFolder)),
          contentFolder_(std::move(contentFolder)),
          headless_(headless) {}

    const std::filesystem::path& dataFolder() const { return dataFolder_; }  // the player's files
    const std::filesystem::path& contentFolder() const {
        return contentFolder_;
    }  // scenes, templates
    bool isHeadless() const { return headless_; }

    void Quit(int exitCode = 0);  // the frame loop ends after this frame
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // Mouse look: while captured and the window has focus, the window hides the pointer and
    // reports only its motion. The platform layer applies it between frames.
    void SetPointerCaptured(bool captured) { pointerCaptured_ = captured; }
    bool pointerCaptured() const { return pointerCaptured_; }

    // Opens an http or https address in the browser; anything else is refused and logged.
    bool OpenURL(std::string_view url) const;

  private:
    std::filesystem::path dataFolder_;
    std::filesystem::path contentFolder_;
    bool headless_;
    bool quitRequested_ = false;
    bool pointerCaptured_ = false;
    int exitCode_ = 0;
};

Application& GetApp();  // the current engine's application; stops the program when it has none

}  // namespace engine
