// F11 on an X server without a window manager: nobody makes the window cover the screen, so
// the game must keep drawing whole into the window it has, not into the screen it asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/render/render_assets.h"
#include "support/image_probe.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace {

using ::testing_support::At;
using ::testing_support::Pixel;

TEST(FullScreenWithoutWindowManager, TheGameStaysWholeInItsWindow) {
    if (!::testing_support::HaveXvfb() || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    ::testing_support::TempFolder folder;
    std::filesystem::path png = folder.path() / "full.png";
    std::filesystem::path script = folder.path() / "press_f11.sh";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\n"
            << GRIMBLE_BINARY << " --scene main --fixed-step --data-dir " << folder.path().string()
            << " --screenshot " << png.string() << " --at-frame 150 &\n"
            << "game=$!\n"
            << "for i in 1 2 3 4 5 6 7 8 9 10; do\n"
            << "  w=$(xdotool search --name . 2>/dev/null | head -1); [ -n \"$w\" ] && break\n"
            << "  sleep 0.2\n"
            << "done\n"
            << "xdotool windowfocus --sync \"$w\" key F11\n"
            << "wait $game\n";
    }
    auto run = ::testing_support::RunUnderXvfb("sh " + script.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string why;
    auto image = engine::LoadImageFile(png, &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    Pixel drive = At(*image, 270, 870);  // "Drive!" where the window shows it
    EXPECT_GT(drive.g, drive.r + 70);
}

}  // namespace
