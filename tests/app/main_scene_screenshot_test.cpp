// The main scene in a real window under Xvfb, before play: the loadout stands over the course,
// its Drive! button green at the bottom, the chosen character drawn in the middle in front of
// the theme's pale sky, under the dark bar with the character's name.
#include <gtest/gtest.h>

#include "engine/render/render_assets.h"
#include "support/image_probe.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace {

using ::testing_support::At;
using ::testing_support::Pixel;

TEST(MainSceneScreenshot, TheLoadoutStandsOverTheCourse) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ::testing_support::TempFolder folder;
    std::filesystem::path png = folder.path() / "main.png";
    auto run = ::testing_support::RunUnderXvfb(std::string(GRIMBLE_BINARY) +
                                             " --scene main --data-dir " + folder.path().string() +
                                             " --screenshot " + png.string() + " --at-frame 90");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    auto image = engine::LoadImageFile(png, &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);

    Pixel drive = At(*image, 270, 870);  // the run button, below its caption's middle
    EXPECT_GT(drive.g, 150);
    EXPECT_LT(drive.r, 100);
    EXPECT_LT(drive.b, 140);
    // The boy's red shirt; the model turns with real time, so its shade depends on how fast the
    // window drew its first frames: red it stays.
    Pixel shirt = At(*image, 250, 500);
    EXPECT_GT(shirt.r, 150);
    EXPECT_GT(shirt.r, shirt.g + 80);
    EXPECT_GT(shirt.r, shirt.b + 80);
    Pixel sky = At(*image, 100, 400);  // the day sky beside the character
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.g, 200);
    Pixel bar = At(*image, 270, 20);  // the bar over the character's name
    EXPECT_LT(bar.r + bar.g + bar.b, 200);
}

}  // namespace
