// The shop scene in a real window under Xvfb: the blue title bar, the power-up rows made from
// their templates by the asynchronous loader standing white on the dark list, a Buy button
// full green only where the player's record covers the price, and the advertisement buttons
// in their colours below.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/durable_file.h"
#include "support/command.h"
#include "support/game_screenshot.h"
#include "support/image_probe.h"
#include "support/temp_folder.h"

namespace {

using ::testing_support::At;
using ::testing_support::Pixel;

bool LiveGreen(Pixel p) {
    return p.g > 100 && p.r < 60 && p.g > p.r + 60;  // the live "Buy"; out of reach it is darkened
}

struct ShopCase {
    int32_t coins;
    bool magnetLive;  // 750 coins
    bool lifeLive;    // 2000 coins and 5 premium, which neither record holds
};

class ShopScreenshot : public testing::TestWithParam<ShopCase> {};

TEST_P(ShopScreenshot, ShowsThePowerUpRowsAndWhatThePlayerCanAfford) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ::testing_support::TempFolder folder;
    std::filesystem::path save = folder.path() / "save.bin";
    ASSERT_EQ(::testing_support::Grimble("save new " + save.string()).exitCode, 0);
    std::string error;
    std::optional<std::string> read = engine::ReadWholeFile(save, &error);
    ASSERT_TRUE(read && read->size() > 8) << error;
    std::string bytes = *read;
    for (size_t i = 0; i < 4; ++i)  // the coins follow the version, little-endian
        bytes[4 + i] = static_cast<char>((GetParam().coins >> (8 * i)) & 0xff);
    ASSERT_TRUE(engine::WriteFileDurably(save, bytes, nullptr));
    std::string why;
    auto image = ::testing_support::GameScreenshot("shop", folder.path(), 60, &why);
    ASSERT_TRUE(image) << why;

    Pixel title = At(*image, 270, 20);
    EXPECT_GT(title.b, 200);
    EXPECT_LT(title.r, 120);
    Pixel list = At(*image, 8, 500);  // the list's dark panel at its left edge
    EXPECT_LT(list.r + list.g + list.b, 250);
    for (int y : {380, 700}) {  // the first row and the fourth, beside their names
        Pixel row = At(*image, 300, y);
        EXPECT_GT(row.r + row.g + row.b, 700) << "no row at y " << y;
    }
    // a faded Buy is pale green, a live one full green
    EXPECT_EQ(LiveGreen(At(*image, 447, 337)), GetParam().magnetLive);
    EXPECT_EQ(LiveGreen(At(*image, 447, 688)), GetParam().lifeLive);
    EXPECT_GT(At(*image, 447, 688).g, At(*image, 447, 688).r + 20);
    Pixel coins = At(*image, 150, 900);  // the +50 coins advertisement, a deep orange
    EXPECT_GT(coins.r, 160);
    EXPECT_GT(coins.r, coins.g + 60);
    EXPECT_LT(coins.b, 60);
    Pixel premium = At(*image, 270, 875);  // the +5 premium one, purple
    EXPECT_GT(premium.b, 200);
    EXPECT_GT(premium.b, premium.g + 80);
}

INSTANTIATE_TEST_SUITE_P(Records, ShopScreenshot,
                         testing::Values(ShopCase{0, false, false}, ShopCase{5000, true, false}),
                         [](const testing::TestParamInfo<ShopCase>& p) {
                             return std::to_string(p.param.coins) + "Coins" +
                                    (p.param.magnetLive ? "MagnetLive" : "") +
                                    (p.param.lifeLive ? "LifeLive" : "");
                         });

}  // namespace
