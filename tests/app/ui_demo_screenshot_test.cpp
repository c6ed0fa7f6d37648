// The interface demo in a real window under Xvfb, drawn by the OpenGL renderer: the title bar,
// the green run button and the white name field stand where the scene puts them.
#include <gtest/gtest.h>

#include "support/game_screenshot.h"
#include "support/image_probe.h"
#include "support/temp_folder.h"

namespace {

using ::testing_support::At;
using ::testing_support::Pixel;

TEST(UiDemoScreenshot, TheWidgetsAreDrawnWhereTheSceneSays) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ::testing_support::TempFolder folder;
    std::string why;
    auto image = ::testing_support::GameScreenshot("ui-demo", folder.path(), 5, &why);
    ASSERT_TRUE(image) << why;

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
