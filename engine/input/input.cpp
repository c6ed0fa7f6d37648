/*
 * Collects input events in a queue and turns them into one frame's state when BeginFrame runs. The
 * Inject methods drop unusable positions, keys and buttons with a logged error, and leave the
 * state that the getters read alone. BeginFrame clears what belonged to the last frame, hands each
 * queued event to Apply, then lets the touch tracker settle and the axes advance on the result.
 * Answers from the getters therefore hold still until the next BeginFrame or Reset.
 */
#include "engine/input/input.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// One NaN or infinity added to mouseDelta_ or scrollDelta_ would spoil the sum for the rest of the
// frame, so positions and deltas are checked before queueing.
bool IsFinite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Checks the plain number, since an enum value can be cast from any int; caller names the public
// method in the log.
bool ValidMouseButton(int button, const char* caller) {
    if (button >= 0 && button < kMouseButtonCount) return true;
    Log::Error(fmt::format("Input.{}: mouse button {} does not exist (0 left, 1 right, 2 middle)",
                           caller, button));
    return false;
}

bool ValidKey(Key key, const char* caller) {
    int index = static_cast<int>(key);
    if (index >= 0 && index < kKeyCount) return true;
    Log::Error(fmt::format("Input.{}: key {} does not exist", caller, index));
    return false;
}

}  // namespace

void Input::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    if (phase == TouchPhase::Stationary) {
        Log::Error(
            fmt::format("Input.InjectTouch: touch {} fed as Stationary; the phase is "
                        "worked out each frame, so the event is dropped",
                        fingerId));
        return;
    }
    if (!IsFinite(position)) {
        Log::Error(
            fmt::format("Input.InjectTouch: touch {} has no finite position; dropped", fingerId));
        return;
    }
    Queue(TouchEvent{fingerId, phase, position});
}

void Input::InjectMouseMove(glm::vec2 position) {
    if (!IsFinite(position)) {
        Log::Error("Input.InjectMouseMove: position is not finite; dropped");
        return;
    }
    Queue(MouseMoveEvent{position});
}

void Input::InjectMouseDelta(glm::vec2 delta) {
    if (!IsFinite(delta)) {
        Log::Error("Input.InjectMouseDelta: delta is not finite; dropped");
        return;
    }
    queue_.push_back(MouseMoveEvent{delta, true});
}

void Input::InjectMouseButton(MouseButton button, bool down) {
    if (!ValidMouseButton(static_cast<int>(button), "InjectMouseButton")) return;
    Queue(MouseButtonEvent{button, down});
}

void Input::InjectKey(Key key, bool down) {
    if (!ValidKey(key, "InjectKey")) return;
    Queue(KeyEvent{key, down});
}

void Input::InjectText(std::string utf8) {
    Queue(TextEvent{std::move(utf8)});
}

void Input::InjectScroll(glm::vec2 delta) {
    if (!IsFinite(delta)) {
        Log::Error("Input.InjectScroll: delta is not finite; dropped");
        return;
    }
    Queue(ScrollEvent{delta});
}

void Input::Queue(Event event) {
    // The recorder must run first: the next line moves event away and may leave its text empty.
    if (recorder_) recorder_(event);
    queue_.push_back(std::move(event));
}

void Input::BeginFrame(float unscaledDeltaTime) {
    // Written as a negated >= so that NaN, which fails the comparison, is caught along with
    // negative times; isfinite then catches infinity.
    if (!(unscaledDeltaTime >= 0.0f) || !std::isfinite(unscaledDeltaTime)) {
        Log::Error(fmt::format("Input.BeginFrame: frame time {} is not usable; taken as 0",
                               unscaledDeltaTime));
        unscaledDeltaTime = 0.0f;
    }
    clock_ += unscaledDeltaTime;
    keys_.ClearEdges();
    mouseButtons_.ClearEdges();
    mouseDelta_ = glm::vec2(0.0f);
    scrollDelta_ = glm::vec2(0.0f);
    inputString_.clear();
    keystrokes_.clear();
    touchTracker_.StartFrame(clock_);

    // Emptying queue_ first lets refused touch events be put back while the loop runs over the old
    // list. They keep their order and stand ahead of whatever is injected later: when a finger
    // begins and ends in one frame, Began is applied now and Ended waits for the next call.
    std::vector<Event> events = std::exchange(queue_, {});
    for (Event& event : events) {
        if (!Apply(event)) queue_.push_back(std::move(event));
    }
    touchTracker_.FinishFrame();
    // The axes come last because they read the keys, buttons and mouse delta the events have just
    // set.
    axes_.Update(Devices(), unscaledDeltaTime);
}

// Leaves clock_ and the recorder alone. Finger ids are forgotten together with the touches, so a
// finger still down is unknown until it is put down again. Queued events go too, or a press from
// before the reset would show up in the next frame.
void Input::Reset() {
    queue_.clear();
    touchTracker_.Reset();
    platformFingers_.Clear();
    mouseButtons_.Reset();
    mousePosition_ = mouseDelta_ = scrollDelta_ = glm::vec2(0.0f);
    mousePresent_ = false;
    mousePositionKnown_ = false;
    keys_.Reset();
    inputString_.clear();
    keystrokes_.clear();
    axes_.Reset();
}

bool Input::Apply(const Event& event) {
    if (const auto* touch = std::get_if<TouchEvent>(&event)) return touchTracker_.Apply(*touch);
    if (const auto* move = std::get_if<MouseMoveEvent>(&event)) {
        if (move->relative) {  // a held pointer stays where it was held
            mouseDelta_ += move->position;
            mousePresent_ = true;
        } else {
            MoveMouse(move->position);
        }
    } else if (const auto* button = std::get_if<MouseButtonEvent>(&event)) {
        mousePresent_ = true;
        auto index = static_cast<std::size_t>(button->button);
        if (button->down) {
            mouseButtons_.Press(index);
        } else {
            mouseButtons_.Release(index);
        }
    } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
        auto index = static_cast<std::size_t>(key->key);
        if (key->down) {
            // Tested before Press marks the key as held: a down event for a key already held is a
            // repeat and adds no keystroke, while down, up, down in one frame adds two.
            if (!keys_.held(index)) keystrokes_.push_back({key->key, {}});
            keys_.Press(index);
        } else {
            keys_.Release(index);
        }
    } else if (const auto* text = std::get_if<TextEvent>(&event)) {
        inputString_ += text->utf8;
        keystrokes_.push_back({std::nullopt, text->utf8});
    } else if (const auto* scroll = std::get_if<ScrollEvent>(&event)) {
        mousePresent_ = true;
        scrollDelta_ += scroll->delta;
    }
    return true;
}

void Input::MoveMouse(glm::vec2 position) {
    // The first position after start or Reset is a baseline, not a jump from the origin.
    if (mousePositionKnown_) mouseDelta_ += position - mousePosition_;
    // Must follow the subtraction above, which needs the old position. Moves from x 10 to 14 to 11
    // in one frame sum to 1.
    mousePosition_ = position;
    mousePositionKnown_ = true;
    mousePresent_ = true;
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        Log::Error(fmt::format("Input.GetTouch: index {} is out of range ({} touches)", index,
                               touchCount()));
        return Touch{};
    }
    return touches()[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButton(MouseButton button) const {
    return GetMouseButton(static_cast<int>(button));
}
bool Input::GetMouseButtonDown(MouseButton button) const {
    return GetMouseButtonDown(static_cast<int>(button));
}
bool Input::GetMouseButtonUp(MouseButton button) const {
    return GetMouseButtonUp(static_cast<int>(button));
}

// The check comes first in the &&, so a negative number is not cast to a huge index.
bool Input::GetMouseButton(int button) const {
    return ValidMouseButton(button, "GetMouseButton") &&
           mouseButtons_.held(static_cast<std::size_t>(button));
}
bool Input::GetMouseButtonDown(int button) const {
    return ValidMouseButton(button, "GetMouseButtonDown") &&
           mouseButtons_.down(static_cast<std::size_t>(button));
}
bool Input::GetMouseButtonUp(int button) const {
    return ValidMouseButton(button, "GetMouseButtonUp") &&
           mouseButtons_.up(static_cast<std::size_t>(button));
}

bool Input::GetKey(Key key) const {
    return ValidKey(key, "GetKey") && keys_.held(static_cast<std::size_t>(key));
}
bool Input::GetKeyDown(Key key) const {
    return ValidKey(key, "GetKeyDown") && keys_.down(static_cast<std::size_t>(key));
}
bool Input::GetKeyUp(Key key) const {
    return ValidKey(key, "GetKeyUp") && keys_.up(static_cast<std::size_t>(key));
}
bool Input::anyKey() const {
    return keys_.anyHeld() || mouseButtons_.anyHeld();
}
bool Input::anyKeyDown() const {
    return keys_.anyDown() || mouseButtons_.anyDown();
}

float Input::GetAxis(std::string_view name) const {
    return axes_.Value(name, Devices());
}
float Input::GetAxisRaw(std::string_view name) const {
    return axes_.Raw(name, Devices());
}
bool Input::GetButton(std::string_view name) const {
    return axes_.Held(name, Devices());
}
bool Input::GetButtonDown(std::string_view name) const {
    return axes_.Down(name, Devices());
}
bool Input::GetButtonUp(std::string_view name) const {
    return axes_.Up(name, Devices());
}

// Unscaled time keeps tap timing and axis smoothing the same when the game's time scale changes.
void Input::BeginFrame() {
    BeginFrame(GetTime().unscaledDeltaTime());
}

// Releases may go to another window while focus is away, so held keys and buttons are dropped
// instead of staying stuck down.
void Input::FocusChanged(bool focused) {
    if (!focused) Reset();
}

namespace {
// Registration happens as a side effect of initialising this constant; its value is not read,
// hence maybe_unused.
[[maybe_unused]] const bool kInputBuiltIn = RegisterBuiltInServer(
    [](Engine&) -> std::unique_ptr<Server> { return std::make_unique<Input>(); });
}  // namespace

Input& GetInput() {
    return GetEngine().RequireServer<Input>("input");
}

}  // namespace engine
