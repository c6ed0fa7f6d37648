// The main scene in a real window under Xvfb, before play: the loadout stands over the course,
// its Drive! button green at the bottom, the chosen character drawn whole in the middle in
// front of the theme's pale sky, under the dark bar with the character's name. Over a shooting
// level the loadout stands on that level's camera, and no rifle is drawn in front of it.
#include <gtest/gtest.h>

#include "support/command.h"
#include "support/game_screenshot.h"
#include "support/image_probe.h"
#include "support/temp_folder.h"

namespace {

using ::testing_support::At;
using ::testing_support::CountPixels;
using ::testing_support::Pixel;

TEST(MainSceneScreenshot, TheLoadoutStandsOverTheCourse) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ::testing_support::TempFolder folder;
    std::string why;
    auto image = ::testing_support::GameScreenshot("main", folder.path(), 90, &why);
    ASSERT_TRUE(image) << why;

    Pixel drive = At(*image, 270, 870);  // the run button, below its caption's middle
    EXPECT_GT(drive.g, 110);             // a deep green, under which white reads at 5:1
    EXPECT_GT(drive.g, drive.r + 70);
    EXPECT_LT(drive.b, 100);
    // The boy's red shirt; the model turns with real time, so its shade depends on how fast the
    // window drew its first frames: red it stays.
    Pixel shirt = At(*image, 265, 420);
    EXPECT_GT(shirt.r, 150);
    EXPECT_GT(shirt.r, shirt.g + 80);
    EXPECT_GT(shirt.r, shirt.b + 80);
    Pixel legs = At(*image, 250, 520);  // his blue trousers, above the card
    EXPECT_GT(legs.b, legs.r + 40);
    EXPECT_GT(legs.b, legs.g + 40);
    Pixel sky = At(*image, 100, 400);  // the day sky beside the character
    EXPECT_GT(sky.b, 200);
    EXPECT_GT(sky.g, 200);
    Pixel bar = At(*image, 270, 20);  // the bar over the character's name
    EXPECT_LT(bar.r + bar.g + bar.b, 200);
}

TEST(MainSceneScreenshot, OverAShootingLevelTheLoadoutShowsNoRifle) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ::testing_support::TempFolder folder;
    for (const char* pref : {"DataSetted 1", "levelId 12"}) {
        auto set = ::testing_support::Grimble(std::string("prefs set ") + pref + " --data-dir " +
                                              folder.path().string());
        ASSERT_EQ(set.exitCode, 0) << set.err;
    }
    std::string why;
    auto image = ::testing_support::GameScreenshot("main", folder.path(), 90, &why);
    ASSERT_TRUE(image) << why;
    // The rifle stood at the lower right of the character's disc, above the card, in its dark
    // grey; the disc's green and the sky are all that belong there.
    auto gunMetal = [](Pixel p) {
        return p.r < 110 && p.g < 110 && p.b < 120 && std::abs(p.r - p.g) < 20;
    };
    EXPECT_LT(CountPixels(*image, 290, 530, 470, 615, gunMetal), 100) << "a rifle over the loadout";
    Pixel disc = At(*image, 380, 580);
    EXPECT_GT(disc.g, disc.r + 60) << "the character's green disc";
}

}  // namespace
