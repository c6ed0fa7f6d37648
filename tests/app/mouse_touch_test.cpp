// The left mouse button as finger 0: the phases of a touch, the touch count, the mouse still
// reported as a mouse, real touches left alone, and pixel places on a high-density screen.
#include <gtest/gtest.h>

#include "app/mouse_touch.h"
#include "engine/input/input.h"

namespace {

// The members of SDL_Event share their storage, so setting the type here also sets e.type. Places
// are in window coordinates, with y growing downwards from the top.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.button.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// The relative motion and the button state stay zero, so an expected movement has to come from the
// places of successive events.
SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Events pass through the emulation into the input, and the tests read the result after
// BeginFrame. Each test gets a fresh pair, so no held button carries over.
class MouseTouch : public testing::Test {
  protected:
    // The window size gives the units of mouse events, while the drawable size gives the real
    // pixels from which the game's viewport is fitted. They differ on high-density screens.
    void Feed(const SDL_Event& e, glm::ivec2 window = {540, 960},
              glm::ivec2 drawable = {540, 960}) {
        emulation.Feed(input, e, window, engine::FitGameViewport(drawable));
    }
    engine::Input input;
    app::MouseTouchEmulation emulation;
};

TEST_F(MouseTouch, TheLeftButtonHeldIsFingerZeroThroughEveryPhase) {
    Feed(Button(SDL_MOUSEBUTTONDOWN, 100, 200));
    input.BeginFrame(0.016f);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Began);
    // The game's y grows upwards from the bottom row: 200 from the top of 960 rows is 959 - 200 =
    // 759.
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100, 759));
    EXPECT_EQ(input.mousePosition(), glm::vec2(100, 759));
    EXPECT_TRUE(input.GetMouseButton(engine::MouseButton::Left));

    // A frame without a new event turns Began into Stationary while the button stays down.
    input.BeginFrame(0.016f);
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Stationary);
    Feed(Motion(110, 190));
    input.BeginFrame(0.016f);
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Moved);
    // The mouse went from y 200 to 190, which is up the screen, so the change in y is +10 and not
    // -10.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(10, 10));

    Feed(Button(SDL_MOUSEBUTTONUP, 110, 190));
    input.BeginFrame(0.016f);
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Ended);
    // Ended lasts one frame, then the touch leaves the count.
    input.BeginFrame(0.016f);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(MouseTouch, OtherButtonsMovesWithoutAButtonAndTouchMiceMakeNoFinger) {
    Feed(Motion(5, 5));
    Feed(Button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));
    // SDL marks mouse events it makes from a finger with this id. Taking them as well would count
    // a real finger twice.
    Feed(Button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    input.BeginFrame(0.016f);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.GetMouseButton(engine::MouseButton::Right));
}

// Each window unit covers two pixels here, so (100, 200) becomes (200, 400) from the top, and y is
// then 1919 - 400 = 1519.
TEST_F(MouseTouch, HighDensityScreensGetPixelPlaces) {
    Feed(Button(SDL_MOUSEBUTTONDOWN, 100, 200), {540, 960}, {1080, 1920});
    input.BeginFrame(0.016f);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_NEAR(input.GetTouch(0).position.x, 200.0f, 1.0f);
    EXPECT_NEAR(input.GetTouch(0).position.y, 1919.0f - 400.0f, 2.0f);
    EXPECT_EQ(input.mousePosition(), glm::vec2(200, 1519));
}

TEST_F(MouseTouch, PlacesAreInTheGamesPictureAndTheBarsReachNothing) {
    // A landscape window of 1280 x 720 shows the game at 405 x 720 from x = 437.
    const glm::ivec2 window{1280, 720};
    Feed(Button(SDL_MOUSEBUTTONDOWN, 100, 300), window, window);  // the left bar
    input.BeginFrame(0.016f);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.GetMouseButton(engine::MouseButton::Left));
    // Releases the refused press, so the next one starts from a button that is up.
    Feed(Button(SDL_MOUSEBUTTONUP, 100, 300), window, window);

    Feed(Button(SDL_MOUSEBUTTONDOWN, 640, 300), window, window);  // the middle
    input.BeginFrame(0.016f);
    ASSERT_EQ(input.touchCount(), 1);
    // The picture is 720 * 9 / 16 = 405 wide, and x counts from its left edge: 640 - 437 = 203.
    // For y, 719 - 300 = 419.
    EXPECT_NEAR(input.GetTouch(0).position.x, 203.0f, 0.01f);
    EXPECT_NEAR(input.GetTouch(0).position.y, 419.0f, 0.01f);
    EXPECT_EQ(input.mousePosition(), glm::vec2(203, 419));
    Feed(Motion(1200, 300), window, window);  // dragged into the right bar: the picture's edge
    input.BeginFrame(0.016f);
    // 1200 - 437 = 763 lies beyond the picture and is held at its last column, 405 - 1 = 404. A
    // drag that began inside goes on in the bar, unlike a press made there.
    EXPECT_NEAR(input.GetTouch(0).position.x, 404.0f, 0.01f);
    Feed(Button(SDL_MOUSEBUTTONUP, 1200, 300), window, window);
    input.BeginFrame(0.016f);
    // The release in the bar must still end the touch, or the finger would stay down.
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Ended);

    SDL_Event finger{};  // a real finger put down in the bar is no touch either
    finger.tfinger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 7;
    // SDL gives finger places as fractions of the window: 0.05 * 1280 = 64, left of the picture's
    // edge at 437.
    finger.tfinger.x = 0.05f;
    finger.tfinger.y = 0.5f;
    Feed(finger, window, window);
    input.BeginFrame(0.016f);
    input.BeginFrame(0.016f);
    EXPECT_EQ(input.touchCount(), 0);
    finger.tfinger.x = 0.5f;  // and in the middle lands on the game's middle
    Feed(finger, window, window);
    input.BeginFrame(0.016f);
    ASSERT_EQ(input.touchCount(), 1);
    // 0.5 * 1280 = 640 gives 203 again, and half of 720 rows is 360. The tolerance of 1 allows for
    // rounding and for counting rows from 0.
    EXPECT_NEAR(input.GetTouch(0).position.x, 203.0f, 1.0f);
    EXPECT_NEAR(input.GetTouch(0).position.y, 360.0f, 1.0f);
}

}  // namespace
