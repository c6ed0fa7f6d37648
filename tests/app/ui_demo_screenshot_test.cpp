// The interface demo in a real window under Xvfb, drawn by the OpenGL renderer: the title bar,
// the green run button and the white name field stand where the scene puts them.
#include <gtest/gtest.h>

#include "engine/render/render_assets.h"
#include "support/image_probe.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace {

using ::testing_support::At;
using ::testing_support::Pixel;

TEST(UiDemoScreenshot, TheWidgetsAreDrawnWhereTheSceneSays) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ::testing_support::TempFolder folder;
    std::filesystem::path png = folder.path() / "demo.png";
    auto run = ::testing_support::RunUnderXvfb(std::string(GRIMBLE_BINARY) + " --scene ui-demo --data-dir " +
                                             folder.path().string() + " --screenshot " + png.string() +
                                             " --at-frame 5");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    auto image = engine::LoadImageFile(png, &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);

    Pixel title = At(*image, 270, 90);  // the blue bar behind the title, below its text
    EXPECT_GT(title.b, 200);
    EXPECT_LT(title.r, 120);
    Pixel drive = At(*image, 70, 410);  // the run button, left of its caption
    EXPECT_GT(drive.g, 150);
    EXPECT_LT(drive.r, 120);
    EXPECT_LT(drive.b, 140);
    Pixel field = At(*image, 400, 660);  // the empty name field
    EXPECT_GT(field.r, 240);
    EXPECT_GT(field.g, 240);
    EXPECT_GT(field.b, 240);
}

}  // namespace
