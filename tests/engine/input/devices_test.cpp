/*
 * Drives Input without a window by injecting raw events and reading back the state of each frame.
 * Injected events wait until BeginFrame, which turns them into held states, one-frame edges,
 * movement and axis values, so a test injects first, begins a frame and then reads. Mouse,
 * keyboard, text, named buttons and smoothed axes are covered, along with the errors for unknown
 * names and indexes. The frame length of 0.1 seconds matters only to axis smoothing.
 */
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// GoogleTest builds a new fixture for each test, so no held key or button carries over from one to
// the next.
class DevicesTest : public ::testing::Test {
  protected:
    Input input;
};

TEST_F(DevicesTest, MouseButtonEdgesLastOneFrame) {
    struct Step {
        std::vector<bool> events;  // presses (true) and releases (false) this frame
        bool held, down, up;
    };
    // The last row presses and releases within one frame: the button is not held afterwards, but
    // both edges are reported, so a quick click is not lost.
    const Step steps[] = {
        {{true}, true, true, false},        {{}, true, false, false},
        {{false}, false, false, true},      {{}, false, false, false},
        {{true, false}, false, true, true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        for (bool down : steps[i].events) input.InjectMouseButton(MouseButton::Right, down);
        input.BeginFrame(0.1f);
        EXPECT_EQ(input.GetMouseButton(MouseButton::Right), steps[i].held) << "frame " << i;
        // The index 1 and MouseButton::Right name the same button.
        EXPECT_EQ(input.GetMouseButtonDown(1), steps[i].down) << "frame " << i;
        EXPECT_EQ(input.GetMouseButtonUp(1), steps[i].up) << "frame " << i;
        EXPECT_FALSE(input.GetMouseButton(MouseButton::Left));
    }
}

TEST_F(DevicesTest, MouseButtonOutOfRangeLogsAndReadsFalse) {
    LogCapture log;
    // With the left button held, an index clamped to 0 would read true, so the false results below
    // come from the range check. Each bad call logs its own error.
    input.InjectMouseButton(MouseButton::Left, true);
    input.BeginFrame(0.1f);
    EXPECT_FALSE(input.GetMouseButton(3));
    EXPECT_FALSE(input.GetMouseButtonDown(-1));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(DevicesTest, MouseMovementAndScrollAreThisFramesOnly) {
    EXPECT_FALSE(input.mousePresent());
    input.InjectMouseMove({100, 50});
    input.BeginFrame(0.1f);
    EXPECT_TRUE(input.mousePresent());
    EXPECT_EQ(input.mouseDelta(), glm::vec2(0)) << "the first position is only a baseline";

    // Only the last position counts for movement: from (100, 50) to (130, 40) is (30, -10). Scroll
    // events add up instead, 1 + 2 = 3. The mouse axes are a tenth of the movement, so 30 reads as
    // 3.
    input.InjectMouseMove({110, 45});
    input.InjectMouseMove({130, 40});
    input.InjectScroll({0, 1});
    input.InjectScroll({0, 2});
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.mousePosition(), glm::vec2(130, 40));
    EXPECT_EQ(input.mouseDelta(), glm::vec2(30, -10));
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0, 3));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse Y"), -1.0f);

    // A frame without events must clear movement and scroll, or a mouse at rest would keep turning
    // the view.
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.mouseDelta(), glm::vec2(0));
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST_F(DevicesTest, ACapturedPointerTurnsTheMouseAxesButStaysWhereItWasHeld) {
    input.InjectMouseMove({100, 50});
    input.BeginFrame(0.1f);
    // Relative movement adds up to (30, -5) and feeds the axes, but leaves the position at (100,
    // 50).
    input.InjectMouseDelta({20, -5});
    input.InjectMouseDelta({10, 0});
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.mousePosition(), glm::vec2(100, 50)) << "no hover wanders over the interface";
    EXPECT_EQ(input.mouseDelta(), glm::vec2(30, -5));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
}

TEST_F(DevicesTest, KeysTextAndAnyKey) {
    // The second press arrives while the key is already down, and the frame still reports a plain
    // press. Text travels separately and is joined in order, including characters longer than one
    // byte in UTF-8.
    input.InjectKey(Key::Q, true);
    input.InjectKey(Key::Q, true);  // key repeat
    input.InjectText("q");
    input.InjectText("é");
    input.BeginFrame(0.1f);
    EXPECT_TRUE(input.GetKey(Key::Q));
    EXPECT_TRUE(input.GetKeyDown(Key::Q));
    EXPECT_TRUE(input.anyKey());
    EXPECT_TRUE(input.anyKeyDown());
    EXPECT_EQ(input.inputString(), "qé");

    // Typed text belongs to one frame, so it is empty in the next.
    input.InjectKey(Key::Q, false);
    input.BeginFrame(0.1f);
    EXPECT_FALSE(input.GetKey(Key::Q));
    EXPECT_TRUE(input.GetKeyUp(Key::Q));
    EXPECT_FALSE(input.anyKey());
    EXPECT_EQ(input.inputString(), "");
}

TEST_F(DevicesTest, VirtualButtonsFollowTheirBindings) {
    using Control = std::variant<Key, MouseButton>;
    // Several controls may drive one named button; the variant lets a single table hold keys and
    // mouse buttons.
    struct Binding {
        const char* button;
        Control control;
    };
    const Binding bindings[] = {
        {"Fire1", MouseButton::Left}, {"Fire1", Key::LeftControl}, {"Fire2", MouseButton::Right},
        {"Fire2", Key::LeftAlt},      {"Jump", Key::Space},        {"Submit", Key::Return},
        {"Cancel", Key::Escape},
    };
    auto press = [this](const Control& c, bool down) {
        if (const Key* key = std::get_if<Key>(&c)) {
            input.InjectKey(*key, down);
        } else {
            input.InjectMouseButton(std::get<MouseButton>(c), down);
        }
    };
    // Each control is released before the next is pressed. Otherwise Fire1 would still be held by
    // the mouse when Left Control is tried, and there would be no fresh press to see.
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.button);
        press(b.control, true);
        input.BeginFrame(0.1f);
        EXPECT_TRUE(input.GetButtonDown(b.button));
        EXPECT_TRUE(input.GetButton(b.button));
        // A button's name can also be read as an axis, which gives 1 while it is held.
        EXPECT_EQ(input.GetAxisRaw(b.button), 1.0f);
        press(b.control, false);
        input.BeginFrame(0.1f);
        EXPECT_TRUE(input.GetButtonUp(b.button));
        EXPECT_FALSE(input.GetButton(b.button));
    }
}

TEST_F(DevicesTest, HorizontalAxisSmoothsSnapsOnReverseAndReturns) {
    struct Step {
        std::vector<std::pair<Key, bool>> keys;
        float raw, smoothed;
    };
    // The smoothed value moves 3 per second, so 0.3 a frame, and stops at 1 instead of 1.2. On
    // reversal it drops to 0 first and reaches -0.3 in the same frame, where plain smoothing would
    // give 0.7. Opposite keys cancel to 0, and arrows and letters share the axis.
    const Step steps[] = {
        {{{Key::Right, true}}, 1.0f, 0.3f},
        {{}, 1.0f, 0.6f},
        {{}, 1.0f, 0.9f},
        {{}, 1.0f, 1.0f},
        {{{Key::Right, false}, {Key::A, true}}, -1.0f, -0.3f},
        {{{Key::A, false}}, 0.0f, 0.0f},
        {{{Key::Left, true}, {Key::D, true}}, 0.0f, 0.0f},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        for (auto [key, down] : steps[i].keys) input.InjectKey(key, down);
        input.BeginFrame(0.1f);
        EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), steps[i].raw) << "frame " << i;
        EXPECT_NEAR(input.GetAxis("Horizontal"), steps[i].smoothed, 1e-5f) << "frame " << i;
    }
    input.InjectKey(Key::W, true);
    input.BeginFrame(0.1f);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
    // An axis name also works as a button and reports the press of its key.
    EXPECT_TRUE(input.GetButtonDown("Vertical"));
}

TEST_F(DevicesTest, UnknownAxisLogsOncePerNameAndReadsNothing) {
    LogCapture log;
    // Three reads through different methods share one error for the name, so polling a wrong name
    // does not fill the log. A second name gets an error of its own.
    EXPECT_EQ(input.GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("Throttle"), 0.0f);
    EXPECT_FALSE(input.GetButtonDown("Throttle"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Input axis Throttle is not set up"));
    EXPECT_FALSE(input.GetButton("Brake"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(DevicesTest, ResetForgetsHeldKeysAndQueuedEvents) {
    input.InjectKey(Key::Space, true);
    input.BeginFrame(0.1f);
    // Left in the queue on purpose: Reset has to drop both the key already held and this press,
    // which no frame has seen yet.
    input.InjectMouseButton(MouseButton::Left, true);
    input.Reset();
    input.BeginFrame(0.1f);
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.GetKeyUp(Key::Space)) << "a dropped key is not a release";
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.mousePresent());
}

}  // namespace
}  // namespace engine
