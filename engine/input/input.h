// The engine's input: touches, mouse, keyboard and named axes, as one consistent state per
// frame. Events are queued by the SDL feeder, by tests and by the bot alike, and take effect
// at the next BeginFrame. It is a server: the standard stack adds it first, so that its
// BeginFrame forms the frame's state before any other server reads it; GetInput() finds it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "engine/input/button_edges.h"
#include "engine/input/finger_id_map.h"
#include "engine/input/input_types.h"
#include "engine/input/touch_tracker.h"
#include "engine/input/virtual_axes.h"

namespace engine {

class Input : public Server {
  public:
    // Positions are screen pixels (GetScreen()), origin bottom left, y up.

    // ---- Feeding: queued, applied at the next BeginFrame, in order ------------------------
    void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position);  // not Stationary
    void InjectMouseMove(glm::vec2 position);  // absolute, screen pixels
    void InjectMouseDelta(glm::vec2 delta);    // a captured pointer's motion: the delta only
    void InjectMouseButton(MouseButton button, bool down);  // press or release
    void InjectKey(Key key, bool down);                     // press or release; repeats ignored
    void InjectText(std::string utf8);                      // typed text, UTF-8
    void InjectScroll(glm::vec2 delta);  // wheel steps; +y scrolls away from the user

    void BeginFrame(float unscaledDeltaTime);  // applies the queue; forms this frame's state
    void Reset();  // drops all state and queued events (focus lost); keeps the screen size

    // As a server: the frame's state from the engine's unscaled frame time; a lost focus resets.
    void BeginFrame() override;
    void FocusChanged(bool focused) override;

    // ---- Touches ----------------------------------------------------------------------------
    int touchCount() const { return static_cast<int>(touches().size()); }  // fingers this frame
    Touch GetTouch(int index) const;  // out of range: logs an error, returns a default Touch
    const std::vector<Touch>& touches() const { return touchTracker_.touches(); }  // by Began

    // ---- Mouse ------------------------------------------------------------------------------
    glm::vec2 mousePosition() const { return mousePosition_; }   // last known, screen pixels
    glm::vec2 mouseDelta() const { return mouseDelta_; }         // moved this frame
    glm::vec2 mouseScrollDelta() const { return scrollDelta_; }  // scrolled this frame
    bool mousePresent() const { return mousePresent_; }          // any mouse event arrived
    bool GetMouseButton(MouseButton button) const;               // held
    bool GetMouseButtonDown(MouseButton button) const;           // pressed this frame
    bool GetMouseButtonUp(MouseButton button) const;             // released this frame
    bool GetMouseButton(int button) const;      // 0 left, 1 right, 2 middle; else error, false
    bool GetMouseButtonDown(int button) const;  // as above, pressed this frame
    bool GetMouseButtonUp(int button) const;    // as above, released this frame

    // ---- Keyboard ---------------------------------------------------------------------------
    bool GetKey(Key key) const;      // held
    bool GetKeyDown(Key key) const;  // pressed this frame
    bool GetKeyUp(Key key) const;    // released this frame
    bool anyKey() const;             // a key or mouse button is held
    bool anyKeyDown() const;         // a key or mouse button was pressed this frame
    const std::string& inputString() const { return inputString_; }  // text typed this frame
    // This frame's typing in the order it came: each key going down, and each piece of text.
    // Fast typing brings several in one frame, a key pressed twice among them; the edges
    // above say only that a key went down.
    struct Keystroke {
        std::optional<Key> key;  // none: text
        std::string text;        // UTF-8, when there is no key
    };
    const std::vector<Keystroke>& keystrokes() const { return keystrokes_; }

    // ---- Named axes and virtual buttons (unknown names: one error per name, 0 / false) -----
    float GetAxis(std::string_view name) const;       // smoothed
    float GetAxisRaw(std::string_view name) const;    // immediate
    bool GetButton(std::string_view name) const;      // held
    bool GetButtonDown(std::string_view name) const;  // pressed this frame
    bool GetButtonUp(std::string_view name) const;    // released this frame

    // ---- Recording ----------------------------------------------------------------------------
    struct MouseMoveEvent {
        glm::vec2 position;
        bool relative = false;  // position is a motion of a captured pointer, which stays put
    };
    struct MouseButtonEvent {
        MouseButton button;
        bool down;
    };
    struct KeyEvent {
        Key key;
        bool down;
    };
    struct TextEvent {
        std::string utf8;
    };
    struct ScrollEvent {
        glm::vec2 delta;
    };
    using Event = std::variant<TouchEvent, MouseMoveEvent, MouseButtonEvent, KeyEvent, TextEvent,
                               ScrollEvent>;

    // recorder sees every event as it is queued, in order (a session recording); null: none.
    void SetRecorder(std::function<void(const Event&)> recorder) {
        recorder_ = std::move(recorder);
    }

    // ---- Platform glue -----------------------------------------------------------------------
    FingerIdMap& platformFingers() { return platformFingers_; }  // the SDL feeder's finger ids

  private:
    void Queue(Event event);
    bool Apply(const Event& event);  // false: a touch event held back for the next frame
    void MoveMouse(glm::vec2 position);
    DeviceView Devices() const { return {keys_, mouseButtons_, mouseDelta_}; }

    std::vector<Event> queue_;
    float clock_ = 0.0f;

    TouchTracker touchTracker_;
    FingerIdMap platformFingers_;

    ButtonEdges<kMouseButtonCount> mouseButtons_;
    glm::vec2 mousePosition_{0.0f};
    glm::vec2 mouseDelta_{0.0f};
    glm::vec2 scrollDelta_{0.0f};
    bool mousePresent_ = false;
    bool mousePositionKnown_ = false;

    ButtonEdges<kKeyCount> keys_;
    std::string inputString_;
    std::vector<Keystroke> keystrokes_;

    VirtualAxes axes_;
    std::function<void(const Event&)> recorder_;
};

Input& GetInput();  // the current engine's input; stops the program when it has none

}  // namespace engine
