/*
 * Maps SDL's mouse and finger events from the window to the game's picture, passes them to the
 * engine's input, and lets the left mouse button act as a finger too. Feed sends the mapped event
 * first and the made-up finger event after it. Two states last between events: the buttons pressed
 * in the bars, whose releases are swallowed, and whether the mouse's finger is down.
 */
#include "app/mouse_touch.h"

#include <cstdint>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

namespace app {

namespace {

// Not a touch device SDL would report: the mouse's own finger.
constexpr SDL_TouchID kMouseTouchId = -1000;

SDL_Event Finger(Uint32 type, glm::ivec2 pixel, glm::ivec2 picture) {
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.touchId = kMouseTouchId;
    e.tfinger.fingerId = 0;
    // The finger lands on the pixel the mouse reports: SDL's row y is our row height - 1 - y.
    e.tfinger.x = static_cast<float>(pixel.x) / static_cast<float>(picture.x);
    // With the added one, (1 - y) * height comes to height - 1 - pixel.y. At height 960, row 0
    // gives 1/960 and so row 959; without it the result would be 960, one past the last row.
    e.tfinger.y = static_cast<float>(pixel.y + 1) / static_cast<float>(picture.y);
    e.tfinger.pressure = 1.0f;
    return e;
}

// Multiplies before dividing, in 64 bits so that the product cannot overflow: 100 in a window 540
// wide with 1080 drawable pixels gives 200. A window size of 0 leaves the value as it is.
Sint32 Scale(Sint32 v, int drawable, int window) {
    return window > 0 ? static_cast<Sint32>(static_cast<int64_t>(v) * drawable / window) : v;
}

glm::ivec2 DrawablePixel(Sint32 x, Sint32 y, glm::ivec2 window, glm::ivec2 drawable) {
    return {Scale(x, drawable.x, window.x), Scale(y, drawable.y, window.y)};
}

// A real finger, SDL's share of the window, as a share of the game's picture; none in the bars
// for a finger going down.
bool FingerToGame(SDL_TouchFingerEvent& f, const engine::GameViewport& viewport) {
    glm::vec2 window(viewport.window);
    glm::ivec2 pixel(static_cast<int>(f.x * window.x), static_cast<int>(f.y * window.y));
    glm::ivec2 game;
    // Only a finger going down can be refused. Moves and releases are clamped to the picture, so a
    // finger that slides into the bars still gets its release.
    if (f.type == SDL_FINGERDOWN) {
        std::optional<glm::ivec2> inside = viewport.ToGame(pixel);
        if (!inside) return false;
        game = *inside;
    } else {
        game = viewport.ToGameClamped(pixel);
    }
    // The half aims at the pixel's middle, so that rounding cannot tip the share into a
    // neighbouring pixel.
    f.x = (static_cast<float>(game.x) + 0.5f) / static_cast<float>(viewport.size.x);
    f.y = (static_cast<float>(game.y) + 0.5f) / static_cast<float>(viewport.size.y);
    return true;
}

}  // namespace

void MouseTouchEmulation::Feed(engine::Input& input, SDL_Event event, glm::ivec2 window,
                               const engine::GameViewport& viewport) {
    if (viewport.empty() || window.x <= 0 || window.y <= 0) return;
    glm::ivec2 drawable = viewport.window;
    SDL_Event mapped = event;
    glm::ivec2 pixel(0);  // the event's pixel of the game's picture, for the mouse's finger
    if (event.type == SDL_MOUSEMOTION) {
        pixel =
            viewport.ToGameClamped(DrawablePixel(event.motion.x, event.motion.y, window, drawable));
        mapped.motion.x = pixel.x;
        mapped.motion.y = pixel.y;
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        glm::ivec2 at = DrawablePixel(event.button.x, event.button.y, window, drawable);
        Uint32 mask = SDL_BUTTON(event.button.button);
        // A press in the bars is remembered by button, so that its release is dropped too, even
        // over the picture; the game would otherwise see a release without a press.
        if (event.type == SDL_MOUSEBUTTONDOWN && !viewport.ToGame(at)) {
            barred_ |= mask;
            return;
        }
        if (event.type == SDL_MOUSEBUTTONUP && (barred_ & mask)) {
            barred_ &= ~mask;
            return;
        }
        pixel = viewport.ToGameClamped(at);
        mapped.button.x = pixel.x;
        mapped.button.y = pixel.y;
    } else if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION ||
               event.type == SDL_FINGERUP) {
        if (!FingerToGame(mapped.tfinger, viewport)) return;
    }
    engine::FeedSdlEvent(input, mapped, viewport.size);
    // SDL also makes mouse events out of real touches. Those stop here, since the touch sends
    // finger events of its own and would count as two fingers.
    bool fromTouch = (event.type == SDL_MOUSEMOTION && event.motion.which == SDL_TOUCH_MOUSEID) ||
                     ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                      event.button.which == SDL_TOUCH_MOUSEID);
    if (fromTouch) return;
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && !down_) {
        down_ = true;
        engine::FeedSdlEvent(input, Finger(SDL_FINGERDOWN, pixel, viewport.size), viewport.size);
    } else if (event.type == SDL_MOUSEMOTION && down_) {
        engine::FeedSdlEvent(input, Finger(SDL_FINGERMOTION, pixel, viewport.size), viewport.size);
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && down_) {
        // Cleared on release, so that later moves without the button send no finger motion.
        down_ = false;
        engine::FeedSdlEvent(input, Finger(SDL_FINGERUP, pixel, viewport.size), viewport.size);
    }
}

}  // namespace app
