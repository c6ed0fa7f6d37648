/*
 * Builds SDL events by hand, passes them through FeedSdlEvent and checks what Input reports after
 * the next BeginFrame. The helpers fill in only the fields a case needs and hand over a fixed
 * screen size. That size is needed because SDL counts y downwards from the top, while Input counts
 * it upwards from the bottom, and because SDL gives finger positions as fractions of the window.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

namespace engine {
namespace {

class SdlInputTest : public ::testing::Test {
  protected:
    static constexpr glm::ivec2 kScreen{800, 600};

    // The device id is 0 for an ordinary mouse. SDL_TOUCH_MOUSEID marks the mouse events SDL makes
    // up from touches.
    void Mouse(Uint32 type, Sint32 x, Sint32 y, Uint32 which = 0) {
        // SDL_Event is a union, so only the member that matches the type may be filled; the zeroed
        // rest keeps the event predictable.
        SDL_Event e{};
        if (type == SDL_MOUSEMOTION) {
            e.motion.type = type;
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.type = type;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        FeedSdlEvent(input, e, kScreen);
    }

    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.tfinger.type = type;
        // All fingers share one touch device, so fingerId alone tells them apart.
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        FeedSdlEvent(input, e, kScreen);
    }

    void KeyEvent(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.key.type = type;
        e.key.keysym.sym = sym;
        FeedSdlEvent(input, e, kScreen);
    }

    Input input;
};

TEST_F(SdlInputTest, MouseYIsFlippedAndTouchMiceAreIgnored) {
    // y becomes 599 - y: the motion lands at (10, 599) and the press at (20, 0), a movement of
    // (10, -599). Had the two touch-made events counted, the button would be up and the pointer
    // near the middle.
    Mouse(SDL_MOUSEMOTION, 10, 0);
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 599);
    Mouse(SDL_MOUSEBUTTONUP, 400, 300, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEMOTION, 400, 300, SDL_TOUCH_MOUSEID);
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.mousePosition(), glm::vec2(20, 0));
    EXPECT_EQ(input.mouseDelta(), glm::vec2(10, -599));
    EXPECT_TRUE(input.GetMouseButton(MouseButton::Left));
}

TEST_F(SdlInputTest, FingersGetSmallIdsAndFlippedPixels) {
    // Fractions are scaled to pixels and y is flipped: 0.25 of 800 is 200, and (1 - 0.25) of 600
    // is 450. SDL's large finger ids become the smallest free ones.
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 9002, 0.5f, 1.0f);
    input.BeginFrame(0.1f);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(200, 450));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).position, glm::vec2(400, 0));

    // The lifted finger still shows as Ended in this frame under id 0. The new finger takes over
    // that id, so its Began waits for the next frame, which needs no further event.
    Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 9003, 0.75f, 0.5f);  // takes the freed id 0
    Finger(SDL_FINGERMOTION, 9002, 0.5f, 0.5f);
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(1).position, glm::vec2(400, 300));
    input.BeginFrame(0.1f);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(1).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).position, glm::vec2(600, 300));
}

TEST_F(SdlInputTest, KeysAndTextAreTranslated) {
    KeyEvent(SDL_KEYDOWN, SDLK_w);
    KeyEvent(SDL_KEYDOWN, SDLK_7);
    KeyEvent(SDL_KEYDOWN, SDLK_F12);
    // Checked through the Fire1 button it is bound to instead of as a key.
    KeyEvent(SDL_KEYDOWN, SDLK_LCTRL);
    KeyEvent(SDL_KEYDOWN, SDLK_F13);  // no such Key: ignored
    // Text comes from its own event. The 7 pressed above adds nothing to inputString because no
    // text event was sent for it.
    SDL_Event text{};
    text.text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "w");
    FeedSdlEvent(input, text, kScreen);
    input.BeginFrame(0.1f);
    EXPECT_TRUE(input.GetKeyDown(Key::W));
    EXPECT_TRUE(input.GetKeyDown(Key::Digit7));
    EXPECT_TRUE(input.GetKeyDown(Key::F12));
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    EXPECT_EQ(input.inputString(), "w");

    KeyEvent(SDL_KEYUP, SDLK_w);
    input.BeginFrame(0.1f);
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    // F12 had no release event, so it stays held while W goes up.
    EXPECT_TRUE(input.GetKey(Key::F12));
}

}  // namespace
}  // namespace engine
