// The vocabulary of the input module: touches, mouse buttons and keys.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Every touch fed today is Direct (a finger on the screen); the others are kept so game code
// can already tell a pen or a trackpad apart when a platform reports one.
enum class TouchType { Direct, Indirect, Stylus };

// One finger on the screen as seen this frame. The default value stands for "no touch".
struct Touch {
    int fingerId = -1;  // small id, stable while the finger is down
    TouchPhase phase = TouchPhase::Canceled;
    glm::vec2 position{0.0f};       // pixels, origin bottom left, y up
    glm::vec2 rawPosition{0.0f};    // where the finger came down; stays put while dragging
    glm::vec2 deltaPosition{0.0f};  // movement since last frame; zero on Began
    float deltaTime = 0.0f;         // seconds since the touch last changed; zero on Began
    int tapCount = 0;               // 1 for a single tap, 2 for a double tap...
    TouchType type = TouchType::Direct;
};

enum class MouseButton { Left, Right, Middle };
inline constexpr int kMouseButtonCount = 3;

// clang-format off
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Return, Escape, Backspace, Tab, Delete,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, End,  // End stays last: kKeyCount depends on it
};
// clang-format on
inline constexpr int kKeyCount = static_cast<int>(Key::End) + 1;

}  // namespace engine
