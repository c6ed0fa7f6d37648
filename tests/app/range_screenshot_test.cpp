// The range in a real window under Xvfb: the rifle drawn by its own camera at the lower right,
// over the lawn; the crosshair's white cross where its rectangle stands (the middle of the
// screen); and the red and white rings of the target down the middle lane.
#include <gtest/gtest.h>

#include "support/game_screenshot.h"
#include "support/image_probe.h"
#include "support/temp_folder.h"

namespace {

using ::testing_support::At;
using ::testing_support::CountPixels;
using ::testing_support::Pixel;

TEST(RangeScreenshot, TheGunTheCrosshairAndATargetAreInView) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ::testing_support::TempFolder folder;
    std::string why;
    auto image = ::testing_support::GameScreenshot("range", folder.path(), 20, &why);
    ASSERT_TRUE(image) << why;

    auto gunMetal = [](Pixel p) {  // the rifle's dark grey, nothing of the green lawn
        return p.r < 110 && p.g < 110 && p.b < 120 && std::abs(p.r - p.g) < 20;
    };
    EXPECT_GT(CountPixels(*image, 330, 560, 520, 760, gunMetal), 8000) << "the rifle";
    EXPECT_LT(CountPixels(*image, 20, 560, 200, 760, gunMetal), 400) << "only on the right";

    Pixel centre = At(*image, 270, 480);  // 960 - 480: the rectangle's anchored position
    EXPECT_GT(centre.r, 230);
    EXPECT_GT(centre.g, 230);
    EXPECT_GT(centre.b, 230);
    Pixel arm = At(*image, 270, 460);  // the upper arm of the cross
    EXPECT_GT(arm.r + arm.g + arm.b, 690);

    auto ringRed = [](Pixel p) { return p.r > 170 && p.g < 90 && p.b < 90; };
    EXPECT_GT(CountPixels(*image, 230, 445, 310, 525, ringRed), 300) << "the target's rings";
}

}  // namespace
