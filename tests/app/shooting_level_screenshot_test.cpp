// Level 13 in play in a real window under Xvfb, at the frame the built-in player first puts its
// finger on the crosshair to drag it onto an enemy that has come out of the doorway: the rifle
// drawn by its own camera at the lower right, the crosshair's white cross still where its
// rectangle rests (the middle of the screen), and the enemy's red where the finger then drags.
//
// The play is recorded headless first and replayed in the window with fixed steps, so the frame
// is found from the recorded input rather than fixed in the test, and the window passes through
// the very states the recording did.
//
// Paused in the fight, the pause menu has the screen to itself: no crosshair and no panel of the
// gun's display over it or beside it, and "Resume" takes the tap in its middle.
#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/render_assets.h"
#include "support/command.h"
#include "support/image_probe.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace {

using ::testing_support::At;
using ::testing_support::CountPixels;
using ::testing_support::Pixel;

struct FirstAim {
    int frame = 0;      // the finger goes down on the crosshair
    glm::vec2 onto{0};  // where the drag ends: the enemy, in pixels from the bottom left
};

// The first touch of the fight's finger that drags: touches are [frame, "touch", finger,
// phase, x, y] with phase 0 down, 1 moved, 3 up.
std::optional<FirstAim> FindFirstAim(const nlohmann::json& events) {
    std::optional<FirstAim> aim;
    for (const nlohmann::json& e : events) {
        if (e.at(1) != "touch" || e.at(2) != 0) continue;
        int phase = e.at(3).get<int>();
        glm::vec2 at{e.at(4).get<float>(), e.at(5).get<float>()};
        if (phase == 0) {
            if (aim) return aim;  // the first drag is over
            aim = FirstAim{e.at(0).get<int>(), at};
        } else if (phase == 1 && aim) {
            aim->onto = at;
        } else if (phase == 3 && aim) {
            if (aim->onto != glm::vec2(0)) return aim;
            aim.reset();  // a hold to build, not a drag
        }
    }
    return std::nullopt;
}

TEST(ShootingLevelScreenshot, TheGunTheCrosshairAndAnEnemyAreInView) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    // A whole fight drawn in software; what the picture shows is the game's.
    if (::testing_support::kSanitized) GTEST_SKIP() << "played in the debug build";
    ::testing_support::TempFolder folder;
    std::string session = (folder.path() / "level13.json").string();
    ::testing_support::CommandResult played =
        ::testing_support::Grimble("--headless --bot --level 13 --frames 900 --record " + session +
                                   " --data-dir " + (folder.path() / "played").string());
    // Stopped after 900 frames the level is not over: the run ends "timeout", exit code 1.
    ASSERT_TRUE(played.exitCode == 0 || played.exitCode == 1) << played.err;
    std::ifstream in(session);
    nlohmann::json recorded = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(recorded.is_object()) << "no session was recorded: " << played.err;
    std::optional<FirstAim> aim = FindFirstAim(recorded["events"]);
    ASSERT_TRUE(aim) << "the bot never dragged the crosshair in 900 frames";

    std::string png = (folder.path() / "shot.png").string();
    ::testing_support::XvfbRun run = ::testing_support::RunUnderXvfb(
        std::string(GRIMBLE_BINARY) + " --replay " + session + " --data-dir " +
        (folder.path() / "replayed").string() + " --screenshot " + png + " --at-frame " +
        std::to_string(aim->frame));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\"same\":true"), std::string::npos) << run.output;
    std::string why;
    auto image = engine::LoadImageFile(png, &why);
    ASSERT_TRUE(image) << why;
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);

    // The rifle's dark grey between the crosshair and the ammo panel, on the right only.
    auto gunMetal = [](Pixel p) {
        return p.r < 110 && p.g < 110 && p.b < 120 && std::abs(p.r - p.g) < 20;
    };
    EXPECT_GT(CountPixels(*image, 320, 560, 520, 640, gunMetal), 5000) << "the rifle";
    EXPECT_LT(CountPixels(*image, 20, 560, 220, 640, gunMetal), 400) << "only on the right";

    Pixel centre = At(*image, 270, 480);  // the crosshair's rectangle rests at (270, 480)
    EXPECT_GT(centre.r + centre.g + centre.b, 690);
    Pixel arm = At(*image, 270, 460);
    EXPECT_GT(arm.r + arm.g + arm.b, 690);

    auto enemyRed = [](Pixel p) { return p.r > 100 && p.g < 80 && p.b < 70; };
    int x = static_cast<int>(aim->onto.x), y = image->height - static_cast<int>(aim->onto.y);
    EXPECT_GT(CountPixels(*image, x - 50, y - 40, x + 50, y + 100, enemyRed), 60)
        << "the enemy's red about (" << x << ", " << y << ")";
}

// A recorded session's touches of one finger going down: [frame, x, y].
std::vector<std::array<float, 3>> FingerDowns(const nlohmann::json& events, int finger) {
    std::vector<std::array<float, 3>> downs;
    for (const nlohmann::json& e : events)
        if (e.at(1) == "touch" && e.at(2) == finger && e.at(3) == 0)
            downs.push_back({e.at(0).get<float>(), e.at(4).get<float>(), e.at(5).get<float>()});
    return downs;
}

TEST(ShootingLevelScreenshot, PausedInTheFightThePauseMenuHasTheScreenToItself) {
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    // Six hundred frames drawn in software; the sameness of the pause is the game's.
    if (::testing_support::kSanitized) GTEST_SKIP() << "played in the debug build";
    ::testing_support::TempFolder folder;
    std::string session = (folder.path() / "paused.json").string();
    ::testing_support::CommandResult played = ::testing_support::Grimble(
        "--headless --bot --level 13 --bot-pause --frames 700 --record " + session +
        " --data-dir " + (folder.path() / "played").string());
    ASSERT_TRUE(played.exitCode == 0 || played.exitCode == 1) << played.err;  // cut: "timeout"
    std::ifstream in(session);
    nlohmann::json recorded = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(recorded.is_object()) << "no session was recorded: " << played.err;

    // The interface finger's taps: the pause button in the top bar, then "Resume".
    std::vector<std::array<float, 3>> taps = FingerDowns(recorded["events"], 1);
    auto pause = std::find_if(taps.begin(), taps.end(), [](const auto& t) { return t[2] > 860; });
    ASSERT_TRUE(pause != taps.end() && pause + 1 != taps.end())
        << "no pause, or \"Resume\" never free to tap";
    const std::array<float, 3>& resume = *(pause + 1);
    ASSERT_GE(resume[0] - (*pause)[0], 18) << "the menu was not read before the tap";

    ::testing_support::CommandResult whole =
        ::testing_support::Grimble("--headless --replay " + session);
    EXPECT_NE(whole.out.find("\"same\":true"), std::string::npos) << whole.out << whole.err;

    std::string png = (folder.path() / "paused.png").string();
    ::testing_support::XvfbRun run = ::testing_support::RunUnderXvfb(
        std::string(GRIMBLE_BINARY) + " --replay " + session + " --data-dir " +
        (folder.path() / "replayed").string() + " --screenshot " + png + " --at-frame " +
        std::to_string(static_cast<int>(resume[0]) - 2));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string why;
    auto image = engine::LoadImageFile(png, &why);
    ASSERT_TRUE(image) << why;
    ASSERT_EQ(image->height, 960);

    // Behind the menu the level lies dimmed; the crosshair's white and the white figures of the
    // ammo panel would show at full light over the dimming.
    int x0 = 55, y0 = 290, x1 = 485, y1 = 670;  // the menu's panel on a 540 x 960 screen
    auto fullLight = [](Pixel p) { return std::min({p.r, p.g, p.b}) > 200; };
    int outside = CountPixels(*image, 0, 0, image->width, image->height, fullLight) -
                  CountPixels(*image, x0, y0, x1, y1, fullLight);
    EXPECT_LT(outside, 20) << "something of the gun's overlay beside the pause menu";
    Pixel button =
        At(*image, static_cast<int>(resume[1]), image->height - static_cast<int>(resume[2]));
    EXPECT_GT(button.g, button.r + 60) << "the tap's point is not on the green of \"Resume\"";
}

}  // namespace
