#include "app/mouse_touch.h"

#include "engine/input/sdl_input.h"

namespace app {

namespace {

// Not a touch device SDL would report: the mouse's own finger.
constexpr SDL_TouchID kMouseTouchId = -1000;

SDL_Event Finger(Uint32 type, int x, int y, glm::ivec2 window) {
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.touchId = kMouseTouchId;
    e.tfinger.fingerId = 0;
    // The finger lands on the pixel the mouse reports: SDL's row y is our row height - 1 - y.
    e.tfinger.x = static_cast<float>(x) / static_cast<float>(window.x);
    e.tfinger.y = static_cast<float>(y + 1) / static_cast<float>(window.y);
    e.tfinger.pressure = 1.0f;
    return e;
}

Sint32 Scale(Sint32 v, int drawable, int window) {
    return window > 0 ? static_cast<Sint32>(static_cast<int64_t>(v) * drawable / window) : v;
}

}  // namespace

void MouseTouchEmulation::Feed(engine::Input& input, SDL_Event event, glm::ivec2 window,
                               glm::ivec2 drawable) {
    SDL_Event scaled = event;
    if (event.type == SDL_MOUSEMOTION) {
        scaled.motion.x = Scale(event.motion.x, drawable.x, window.x);
        scaled.motion.y = Scale(event.motion.y, drawable.y, window.y);
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        scaled.button.x = Scale(event.button.x, drawable.x, window.x);
        scaled.button.y = Scale(event.button.y, drawable.y, window.y);
    }
    engine::FeedSdlEvent(input, scaled);
    if (window.x <= 0 || window.y <= 0) return;
    bool fromTouch = (event.type == SDL_MOUSEMOTION && event.motion.which == SDL_TOUCH_MOUSEID) ||
                     ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                      event.button.which == SDL_TOUCH_MOUSEID);
    if (fromTouch) return;
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && !down_) {
        down_ = true;
        engine::FeedSdlEvent(input, Finger(SDL_FINGERDOWN, event.button.x, event.button.y, window));
    } else if (event.type == SDL_MOUSEMOTION && down_) {
        engine::FeedSdlEvent(input,
                             Finger(SDL_FINGERMOTION, event.motion.x, event.motion.y, window));
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && down_) {
        down_ = false;
        engine::FeedSdlEvent(input, Finger(SDL_FINGERUP, event.button.x, event.button.y, window));
    }
}

}  // namespace app
