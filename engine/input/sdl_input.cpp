/*
 * Translates SDL events into calls on Input's Inject methods, which queue them for the next frame.
 * FeedSdlEvent picks the handler by event type; the helpers turn key codes and buttons into the
 * engine's enums and flip y so that it grows upwards. Mouse events that SDL makes up from touches
 * are skipped, because the same finger already arrives as finger events. What must be remembered
 * between events, the finger ids, is kept in Input.
 */
#include "engine/input/sdl_input.h"

#include <optional>

namespace engine {
namespace {

// Letters, digits and F1..F12 run in order in both SDL's codes and ours.
Key Offset(Key first, SDL_Keycode steps) {
    // For SDLK_c, steps is 2 and Key::A + 2 is Key::C, so reordering these runs in Key breaks the
    // mapping.
    return static_cast<Key>(static_cast<int>(first) + steps);
}

std::optional<Key> KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return Offset(Key::A, code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9) return Offset(Key::Digit0, code - SDLK_0);
    if (code >= SDLK_F1 && code <= SDLK_F12) return Offset(Key::F1, code - SDLK_F1);
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back key means what Esc means
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        default:
            return std::nullopt;
    }
}

std::optional<MouseButton> MouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

// SDL counts pixel rows from the top; row 0 is our topmost row, height - 1.
glm::vec2 MousePixel(glm::ivec2 screen, Sint32 x, Sint32 y) {
    // The - 1 keeps the result inside the screen: at height 600, row 0 gives 599 and row 599 gives
    // 0.
    return {static_cast<float>(x), static_cast<float>(screen.y - 1 - y)};
}

void FeedMouseButton(Input& input, const SDL_MouseButtonEvent& e, glm::ivec2 screen) {
    std::optional<MouseButton> button = MouseButtonFromSdl(e.button);
    if (e.which == SDL_TOUCH_MOUSEID || !button) return;
    // A click may arrive without a motion first (focus regained), so place the pointer too.
    input.InjectMouseMove(MousePixel(screen, e.x, e.y));
    input.InjectMouseButton(*button, e.type == SDL_MOUSEBUTTONDOWN);
}

void FeedMouseWheel(Input& input, const SDL_MouseWheelEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    float sign = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // A flipped wheel reports both axes negated, so the sign is turned back; the precise fields
    // keep fractions of a step from smooth-scrolling devices.
    input.InjectScroll(glm::vec2(e.preciseX, e.preciseY) * sign);
}

void FeedFinger(Input& input, const SDL_TouchFingerEvent& e, glm::ivec2 screen) {
    FingerIdMap& fingers = input.platformFingers();
    glm::vec2 size(screen);
    // Finger coordinates run from 0 to 1 across the window, so they are scaled instead of counted
    // in rows as in MousePixel: y 0.25 at height 800 gives 600.
    glm::vec2 position(e.x * size.x, (1.0f - e.y) * size.y);
    if (e.type == SDL_FINGERDOWN) {
        input.InjectTouch(fingers.Acquire(e.touchId, e.fingerId), TouchPhase::Began, position);
        return;
    }
    // Fingers that went down before a Reset are unknown and stay ignored until lifted.
    std::optional<int> id = fingers.Find(e.touchId, e.fingerId);
    if (!id) return;
    if (e.type == SDL_FINGERMOTION) {
        input.InjectTouch(*id, TouchPhase::Moved, position);
        return;
    }
    input.InjectTouch(*id, TouchPhase::Ended, position);
    // The id is free again while its Ended is still queued. A new finger may take it in the same
    // frame; the tracker then holds the second Began back until the first touch has shown its end.
    fingers.Release(e.touchId, e.fingerId);
}

}  // namespace

void FeedSdlEvent(Input& input, const SDL_Event& event, glm::ivec2 screen) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            if (SDL_GetRelativeMouseMode()) {  // a captured pointer only moves, up is +y
                input.InjectMouseDelta({static_cast<float>(event.motion.xrel),
                                        static_cast<float>(-event.motion.yrel)});
            } else {
                input.InjectMouseMove(MousePixel(screen, event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            FeedMouseButton(input, event.button, screen);
            break;
        case SDL_MOUSEWHEEL:
            FeedMouseWheel(input, event.wheel);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // sym follows the user's keyboard layout, so Key::W is the key that types w, wherever
            // it sits.
            if (std::optional<Key> key = KeyFromSdl(event.key.keysym.sym)) {
                input.InjectKey(*key, event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_TEXTINPUT:
            // InjectText takes a std::string, so the text is copied out of the event's buffer and
            // outlives the event.
            input.InjectText(event.text.text);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            FeedFinger(input, event.tfinger, screen);
            break;
        default:
            break;
    }
}

}  // namespace engine
