// The ui-demo scene of the shipped content, looked at through a software picture of the
// overlay: what must hold on a phone-sized and a full-HD portrait screen.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/stack/standard_servers.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"
#include "support/case_names.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/overlay_raster.h"

namespace engine::testing_support {
namespace {

// Loads the shipped ui-demo scene into an engine without audio, ads and physics, and checks it
// both as pixels of the rasterized overlay and through clicks, typing and drags. Start comes first
// in a test: it builds the engine, runs two frames and takes the picture that Pixel and
// CountPixels read. RectOf and Status ask the live scene instead, so they follow later input while
// the picture stays as it was. The parameterized suite repeats the pixel checks on two screen
// sizes, and the last test compares the pointer targets found with and without drawing.
class UiDemoTest : public UiFixture {
  protected:
    void Start(glm::ivec2 screen) {
        engine_ = std::make_unique<Engine>(EngineConfig{data_, GRIMBLE_CONTENT_DIR, true, 1});
        std::string error;
        StandardServers servers;  // the shipped demo, drawn by the interface and the renderer
        servers.audio = servers.ads = servers.physics = false;
        ASSERT_TRUE(AddStandardServers(engine(), std::move(servers), &error)) << error;
        render_ = FindRender();
        ASSERT_TRUE(engine().LoadContent(&error)) << error;
        // The size is set before the scene loads, so both frames below are laid out for the screen
        // under test.
        SetScreen(screen);
        ASSERT_TRUE(scenes().LoadNow("ui-demo"));
        RunFrames(2);
        screen_ = screen;
        picture_ = ::testing_support::RasterizeOverlay(overlay(), screen, {0, 0, 0, 1});
    }
    glm::vec4 Pixel(glm::vec2 at) const {  // screen pixels, y up
        // The picture's rows run from the top down while screen y runs up: on a 960 high screen y
        // = 0 reads row 959 and y = 959 reads row 0. The point must lie on the screen.
        int x = static_cast<int>(at.x), y = screen_.y - 1 - static_cast<int>(at.y);
        const uint8_t* p = &picture_.rgba[(static_cast<size_t>(y) * screen_.x + x) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    ui::ScreenRect RectOf(const char* path) {
        GameObject* o = FindObject(path);
        EXPECT_TRUE(o) << path;
        // A missing object fails the expectation above with its path, and the default rectangle
        // lets the test run on without following a null pointer.
        return o ? o->GetComponent<ui::RectTransform>()->screenRect() : ui::ScreenRect{};
    }
    int CountPixels(const ui::ScreenRect& r, const std::function<bool(glm::vec4)>& test) const {
        int n = 0;
        // The lower bounds count and the upper ones do not, so a rectangle from 10 to 20 gives ten
        // rows. The rectangle has to lie within the picture, as Pixel indexes it directly.
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y) {
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x)
                n += test(Pixel({x, y}));
        }
        return n;
    }
    std::string Status() { return FindObject("DemoCanvas/Status")->GetComponent<ui::Text>()->text; }

    // Set together with picture_, because Pixel takes the picture's row width and height from it.
    glm::ivec2 screen_{0};
    Image picture_;
};

TEST_F(UiDemoTest, HoldsEveryWidget) {
    Start({540, 960});
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
    EXPECT_EQ(FindObjectsOfType<ui::Canvas>().size(), 2u);
    // Lower bounds leave room for more buttons, texts and images in the scene, while the canvases
    // and the single controls are counted exactly.
    EXPECT_GE(FindObjectsOfType<ui::Button>().size(), 6u);
    EXPECT_GE(FindObjectsOfType<ui::Text>().size(), 8u);
    EXPECT_GE(FindObjectsOfType<ui::Image>().size(), 20u);
    EXPECT_EQ(FindObjectsOfType<ui::Slider>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<ui::TextInput>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<ui::ScrollRect>().size(), 1u);
}

class UiDemoScreens : public UiDemoTest, public ::testing::WithParamInterface<glm::ivec2> {};

TEST_P(UiDemoScreens, ShowsTheWidgetsWhereTheyBelong) {
    Start(GetParam());
    // Colours are matched by range, since blending and smoothed glyph edges shift exact values.
    // White needs a byte of at least 243 in red, green and blue; dark leaves blue out.
    auto green = [](glm::vec4 c) { return c.g > 0.6f && c.r < 0.4f && c.b < 0.5f; };
    auto white = [](glm::vec4 c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; };
    auto dark = [](glm::vec4 c) { return c.r < 0.5f && c.g < 0.5f; };
    ui::ScreenRect drive = RectOf("DemoCanvas/Drive");
    EXPECT_TRUE(green(Pixel({drive.min.x + 8, drive.center().y})));
    // Glyph pixels are counted within the caption's rectangle rather than probed one by one, so
    // the check holds wherever the letters land at either scale. The floors must be met on the
    // smaller screen too.
    EXPECT_GT(CountPixels(RectOf("DemoCanvas/Drive/Caption"), white), 50);  // "Drive!"
    EXPECT_GT(CountPixels(RectOf("DemoCanvas/TitleBar/Title"), white), 200);
    EXPECT_GT(CountPixels(RectOf("DemoCanvas/Hint/Words"), dark), 500);
    ui::ScreenRect locked = RectOf("DemoCanvas/Locked");
    glm::vec4 dimmed = Pixel({locked.min.x + 8, locked.center().y});
    // Red minus blue measures how strong a warm colour is: a face of red 0.9 and blue 0.2 gives
    // 0.7 and fails, a greyed one with the two close together passes.
    EXPECT_LT(dimmed.r - dimmed.b, 0.5f) << "the disabled button is washed out";
    // The same point serves both screen sizes, so the crosshair must not scale with the screen as
    // the other widgets do.
    EXPECT_TRUE(white(Pixel({36, 36})));  // the crosshair's centre, at screen pixels
    EXPECT_LT(RectOf("DemoCanvas/TitleBar").max.y, GetParam().y + 0.5f);
    EXPECT_NEAR(RectOf("DemoCanvas/TitleBar").size().x, GetParam().x, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Portrait, UiDemoScreens,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1080, 1920)),
                         [](const testing::TestParamInfo<glm::ivec2>& p) {
                             // The suffix becomes part of the test's name, which GoogleTest
                             // requires to be unique within the suite and free of punctuation.
                             return ::testing_support::CaseSize(p.param);
                         });

TEST_F(UiDemoTest, ItsControlsWork) {
    Start({540, 960});
    // The locked button goes first, while the status still holds its opening text; after another
    // click that text could no longer show that nothing happened.
    Click(RectOf("DemoCanvas/Locked").center());
    EXPECT_EQ(Status(), "Tap a button");
    Click(RectOf("DemoCanvas/Drive").center());
    EXPECT_EQ(Status(), "Drive! was clicked");
    Click(RectOf("DemoCanvas/SoundOff").center());
    EXPECT_EQ(FindObject("DemoCanvas/Speaker")->GetComponent<ui::Image>()->sprite.key(),
              "icons/sound_off");
    ui::ScreenRect volume = RectOf("DemoCanvas/Volume");
    // A click a quarter of the way along sets the slider to that point, and the speaker icon's
    // alpha follows the volume.
    Click({volume.min.x + volume.size().x * 0.25f, volume.center().y});
    EXPECT_NEAR(FindObject("DemoCanvas/Speaker")->GetComponent<ui::Image>()->color.a, 0.25f, 0.01f);
    Click(RectOf("DemoCanvas/Name").center());
    // The click above gives the field the focus, so the text goes there. Text and Return arrive in
    // one frame and must be handled in that order for the status to read "Zed".
    engine::GetInput().InjectText("Zed");
    engine::GetInput().InjectKey(Key::Return, true);
    RunFrames(1);
    EXPECT_EQ(Status(), "Zed");
    ui::ScreenRect board = RectOf("DemoCanvas/Leaderboard");
    MouseTo(board.center());
    MouseButton(true);
    // This frame lets the press land at the board's centre before the mouse moves; without it the
    // press would be seen at the end point and there would be no drag.
    RunFrames(1);
    MouseTo(board.center() + glm::vec2(0, 60));
    MouseButton(false);
    RunFrames(1);
    EXPECT_GT(FindObject("DemoCanvas/Leaderboard/Content")
                  ->GetComponent<ui::RectTransform>()
                  ->anchoredPosition.y,
              50.0f);
}

// Without drawing, the walk runs from a plan of the tree; it must find what the drawing walk
// finds, also once the list scrolls, the slider's handle moves and rectangles are moved.
TEST_F(UiDemoTest, TheWalkWithoutDrawingFindsWhatTheDrawingOneFinds) {
    Start({540, 960});
    auto* server = engine().FindServer<ui::UiServer>();
    // Switches the mode, runs a frame in it and probes a grid with a step of 12 pixels: 45 columns
    // by 80 rows, 3600 points on this screen. The results are compared by object identity, which
    // works because the test neither makes nor frees objects.
    auto targets = [&](bool drawing) {
        server->SetDrawing(drawing);
        RunFrames(1);
        std::vector<GameObject*> found;
        for (int y = 0; y < screen_.y; y += 12) {
            for (int x = 0; x < screen_.x; x += 12) found.push_back(server->RaycastTarget({x, y}));
        }
        return found;
    };
    std::vector<GameObject*> before = targets(true);
    EXPECT_EQ(targets(false), before);
    FindObject("DemoCanvas/Leaderboard")->GetComponent<ui::ScrollRect>()->ScrollBy({0, 40});
    FindObject("DemoCanvas/Volume")->GetComponent<ui::Slider>()->SetValue(0.1f);
    // This position and the flag below are plain fields, written without a call to the server, so
    // the planned walk has to pick up the new values by itself.
    FindObject("DemoCanvas/Drive")->GetComponent<ui::RectTransform>()->anchoredPosition.x += 30;
    FindObject("DemoCanvas/Background")->GetComponent<ui::Image>()->raycastTarget = false;
    // The planned walk goes first after the changes. Were the drawing walk run before it, that
    // frame could refresh what the plan relies on and hide a stale plan.
    std::vector<GameObject*> moved = targets(false);
    // Guards the comparison below: if the changes moved no target, equal lists would prove
    // nothing.
    EXPECT_NE(moved, before);
    EXPECT_EQ(targets(true), moved);
}

}  // namespace
}  // namespace engine::testing_support
