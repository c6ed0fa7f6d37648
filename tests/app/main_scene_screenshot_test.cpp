// The main scene in a real window under Xvfb, before play: the start menu's Play control stands
// green at the bottom, the road shows grey below the vehicle and the sky blue above the course.
#include <gtest/gtest.h>

#include "engine/render/render_assets.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace {

struct Pixel {
    int r, g, b;
};

Pixel At(const engine::Image& image, int x, int y) {  // y from the top
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                static_cast<size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

TEST(MainSceneScreenshot, TheStartMenuStandsOverTheCourse) {
    if (!testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::TempFolder folder;
    std::filesystem::path png = folder.path() / "main.png";
    auto run = testing_support::RunUnderXvfb(
        std::string(GRIMBLE_BINARY) + " --scene main --data-dir " + folder.path().string() +
        " --screenshot " + png.string() + " --at-frame 90");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    auto image = engine::LoadImageFile(png, &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);

    Pixel play = At(*image, 150, 780);  // the Play control, left of its caption
    EXPECT_GT(play.g, 150);
    EXPECT_LT(play.r, 100);
    EXPECT_LT(play.b, 140);
    Pixel road = At(*image, 240, 700);  // the road just below the vehicle
    EXPECT_NEAR(road.r, road.b, 40);
    EXPECT_GT(road.r, 70);
    EXPECT_LT(road.r, 180);
    Pixel sky = At(*image, 100, 400);  // left of the stock, above the road
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.b, sky.r + 60);
}

}  // namespace
