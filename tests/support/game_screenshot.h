// The game's own window under Xvfb, for the screenshot tests of its scenes: launches a scene
// on a data folder, writes one frame as a PNG at the default window size and reads it back.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/render_assets.h"
#include "support/xvfb.h"

namespace testing_support {

// Frame atFrame of scene, 540 x 960, played on data (the PNG goes there too); null with the
// reason in *why when the game failed, wrote nothing readable or another size.
inline std::shared_ptr<const engine::Image> GameScreenshot(const std::string& scene,
                                                           const std::filesystem::path& data,
                                                           int atFrame, std::string* why) {
    std::filesystem::path png = data / (scene + ".png");
    XvfbRun run = RunUnderXvfb(std::string(GRIMBLE_BINARY) + " --scene " + scene + " --data-dir " +
                               data.string() + " --fixed-step --screenshot " + png.string() +
                               " --at-frame " + std::to_string(atFrame));
    if (run.exitCode != 0) {
        *why = "exit code " + std::to_string(run.exitCode) + ": " + run.output;
        return nullptr;
    }
    auto image = engine::LoadImageFile(png, why);
    if (image && (image->width != 540 || image->height != 960)) {
        *why = "the screenshot is " + std::to_string(image->width) + " x " +
               std::to_string(image->height);
        return nullptr;
    }
    return image;
}

}  // namespace testing_support
