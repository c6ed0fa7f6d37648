// The window as a person sees it, caught with --screenshot under Xvfb: a small scene of the
// test's own with a red box before the camera and the sky around it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/render/render_assets.h"
#include "support/image_probe.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

namespace {

using nlohmann::json;

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

json RedBoxScene() {
    json camera = {{"name", "Camera"},
                   {"tag", "MainCamera"},
                   {"position", {0, 1, -6}},
                   {"components",
                    {{{"type", "Camera"},
                      {"fields", {{"backgroundColor", "#3399e6"}, {"fieldOfView", 50}}}}}}};
    json sun = {{"name", "Sun"}, {"rotation", {40, 20, 0}}, {"components", {{{"type", "Light"}}}}};
    json box = {{"name", "RedBox"},
                {"position", {0, 1, 0}},
                {"scale", {2, 2, 2}},
                {"components",
                 {{{"type", "MeshFilter"}, {"fields", {{"shape", "Box"}}}},
                  {{"type", "MeshRenderer"}, {"fields", {{"color", "#ff0000"}}}}}}};
    return {{"objects", {camera, sun, box}}};
}

using ::testing_support::At;
using ::testing_support::Pixel;

class Screenshot : public testing::Test {
  protected:
    void SetUp() override {
        if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
        WriteFile(content() / "manifest.json",
                  json{{"scenes", {{{"name", "box"}, {"file", "scenes/box.json"}}}},
                       {"assets", json::array()}}
                      .dump());
        WriteFile(content() / "scenes/box.json", RedBoxScene().dump());
        std::filesystem::create_directories(folder_.path() / "data");
    }
    std::filesystem::path content() const { return folder_.path() / "content"; }
    // The system's GL driver and D-Bus keep some memory to the end of the process, which a
    // sanitizer build would count as the game's leaks.
    ::testing_support::XvfbRun Grimble(const std::string& args) const {
        return ::testing_support::RunUnderXvfb(
            "env ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + std::string(GRIMBLE_BINARY) +
            " --content " + content().string() + " --scene box --data-dir " +
            (folder_.path() / "data").string() + " " + args);
    }
    ::testing_support::TempFolder folder_;
};

TEST_F(Screenshot, ShowsTheRedBoxInTheMiddleAndTheSkyInTheCorner) {
    std::filesystem::path png = folder_.path() / "shot.png";
    auto run =
        Grimble("--window 270x480 --fixed-step --screenshot " + png.string() + " --at-frame 3");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::string error;
    auto image = engine::LoadImageFile(png, &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 270);
    ASSERT_EQ(image->height, 480);
    Pixel centre = At(*image, 135, 240);
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);
    Pixel corner = At(*image, 2, 2);
    EXPECT_NEAR(corner.r, 0x33, 2);
    EXPECT_NEAR(corner.g, 0x99, 2);
    EXPECT_NEAR(corner.b, 0xe6, 2);
}

// A window of another shape than the game's shows the whole game at its own proportions in the
// middle, the rest black: the camera's sky stops at the picture's edges.
TEST_F(Screenshot, AWindowOfAnotherShapeShowsTheGameWholeAndCentredBetweenBlackBars) {
    struct Shape {
        const char* window;
        int width, height;
        int left, top, pictureWidth, pictureHeight;  // where the game's picture must be
    };
    const Shape shapes[] = {
        {"480x270", 480, 270, 164, 0, 152, 270},  // wider than the game: bars left and right
        {"270x600", 270, 600, 0, 60, 270, 480},   // taller: bars above and below
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.window);
        std::filesystem::path png = folder_.path() / "barred.png";
        auto run = Grimble(std::string("--window ") + s.window + " --fixed-step --screenshot " +
                           png.string() + " --at-frame 3");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::string error;
        auto image = engine::LoadImageFile(png, &error);
        ASSERT_TRUE(image) << error;
        ASSERT_EQ(image->width, s.width);
        ASSERT_EQ(image->height, s.height);
        auto black = [](Pixel p) { return p.r + p.g + p.b == 0; };
        auto sky = [](Pixel p) {
            return std::abs(p.r - 0x33) <= 2 && std::abs(p.g - 0x99) <= 2 &&
                   std::abs(p.b - 0xe6) <= 2;
        };
        int right = s.left + s.pictureWidth - 1;
        int bottom = s.top + s.pictureHeight - 1;
        // The picture's four corners are sky, and the red box sits in its middle.
        EXPECT_TRUE(sky(At(*image, s.left, s.top)));
        EXPECT_TRUE(sky(At(*image, right, s.top)));
        EXPECT_TRUE(sky(At(*image, s.left, bottom)));
        EXPECT_TRUE(sky(At(*image, right, bottom)));
        Pixel centre = At(*image, s.left + s.pictureWidth / 2, s.top + s.pictureHeight / 2);
        EXPECT_GT(centre.r, 150);
        EXPECT_LT(centre.g, 60);
        // Just outside it, and in the window's corners, all is black.
        if (s.left > 0) {
            EXPECT_TRUE(black(At(*image, s.left - 1, s.height / 2)));
            EXPECT_TRUE(black(At(*image, right + 1, s.height / 2)));
        }
        if (s.top > 0) {
            EXPECT_TRUE(black(At(*image, s.width / 2, s.top - 1)));
            EXPECT_TRUE(black(At(*image, s.width / 2, bottom + 1)));
        }
        EXPECT_TRUE(black(At(*image, 0, 0)));
        EXPECT_TRUE(black(At(*image, s.width - 1, s.height - 1)));
    }
}

TEST_F(Screenshot, ImpossibleScreenshotsAreRefusedPlainly) {
    auto unwritable =
        Grimble("--screenshot " + (folder_.path() / "no/such/folder/shot.png").string());
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.output.find("cannot write the PNG"), std::string::npos)
        << unwritable.output;
    auto headless = Grimble("--headless --screenshot " + (folder_.path() / "shot.png").string());
    EXPECT_EQ(headless.exitCode, 2);
    EXPECT_NE(headless.output.find("--screenshot needs the window"), std::string::npos)
        << headless.output;
    auto late =
        Grimble("--frames 2 --at-frame 5 --screenshot " + (folder_.path() / "shot.png").string());
    EXPECT_EQ(late.exitCode, 2);
    EXPECT_NE(late.output.find("--at-frame 5 comes after the last of --frames 2"),
              std::string::npos)
        << late.output;
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "shot.png"));
}

}  // namespace
