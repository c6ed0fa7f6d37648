/*
 * Checks how Input turns raw finger events into the touches of a frame. InjectTouch queues events
 * and BeginFrame works them into the list that touches, touchCount and GetTouch read, so a test
 * sees nothing new until BeginFrame has run. Frame does both for finger 0, and Tap builds a press
 * and a release on top of it. Tests with several fingers or bad events call Input directly.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {

using P = TouchPhase;

struct FingerEvent {
    P phase;
    float x;
};

class TouchTest : public ::testing::Test {
  protected:
    // One frame of finger 0's events, then what finger 0 looks like (none when gone).
    std::optional<Touch> Frame(const std::vector<FingerEvent>& events, float dt = 0.1f) {
        for (const FingerEvent& e : events) input.InjectTouch(0, e.phase, {e.x, 100.0f});
        input.BeginFrame(dt);
        for (const Touch& t : input.touches()) {
            if (t.fingerId == 0) return t;
        }
        return std::nullopt;
    }

    // A press and release at x after gap seconds; returns the tap count it reported.
    int Tap(float x, float gap) {
        // The gap passes in a frame without events, which also clears away the last tap's Ended
        // touch. Press and release take zero time, so exactly gap seconds lie between one release
        // and the next press.
        Frame({}, gap);
        int count = Frame({{P::Began, x}}, 0.0f)->tapCount;
        Frame({{P::Ended, x}}, 0.0f);
        return count;
    }

    Input input;
};

// expected needs an entry for each entry of frames, as the test reads both with one index; nullopt
// stands for a frame without the finger.
struct PhaseCase {
    const char* name;
    std::vector<std::vector<FingerEvent>> frames;
    std::vector<std::optional<P>> expected;
};

// A frame shows one phase per finger, so what does not fit waits. With the reused id, frame 1 gets
// Ended, Began at 50 and Moved to 60 but reports only Ended; Began follows in frame 2 and
// Stationary in frame 3, the move having gone into the press. Going 10, 20, 10 within one frame is
// Stationary, as only the net movement counts.
TEST_F(TouchTest, PhaseSequenceOverFrames) {
    const std::vector<PhaseCase> cases = {
        {"press hold drag lift",
         {{{P::Began, 10}}, {}, {{P::Moved, 20}}, {{P::Ended, 20}}, {}},
         {P::Began, P::Stationary, P::Moved, P::Ended, std::nullopt}},
        {"down and up in one frame",
         {{{P::Began, 10}, {P::Ended, 10}}, {}, {}},
         {P::Began, P::Ended, std::nullopt}},
        {"canceled",
         {{{P::Began, 10}}, {{P::Canceled, 10}}, {}},
         {P::Began, P::Canceled, std::nullopt}},
        {"id reused in the frame it lifted",
         {{{P::Began, 10}}, {{P::Ended, 10}, {P::Began, 50}, {P::Moved, 60}}, {}, {}},
         {P::Began, P::Ended, P::Began, P::Stationary}},
        {"moved back to where it was",
         {{{P::Began, 10}}, {{P::Moved, 20}, {P::Moved, 10}}},
         {P::Began, P::Stationary}},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may leave the finger down, and the next case's Began must meet an Input without
        // it.
        input = Input{};
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            std::optional<Touch> touch = Frame(c.frames[i]);
            ASSERT_EQ(touch.has_value(), c.expected[i].has_value()) << "frame " << i;
            if (touch) {
                EXPECT_EQ(touch->phase, *c.expected[i]) << "frame " << i;
            }
        }
    }
}

TEST_F(TouchTest, QuickPressKeepsItsReleasePositionForTheNextFrame) {
    std::optional<Touch> began = Frame({{P::Began, 10}, {P::Moved, 30}, {P::Ended, 35}});
    EXPECT_EQ(began->rawPosition, glm::vec2(10, 100));
    EXPECT_EQ(began->position, glm::vec2(30, 100));
    // No events are sent here: the release queued a frame earlier comes out now, 35 - 30 = 5 from
    // the last position shown.
    std::optional<Touch> ended = Frame({}, 0.25f);
    EXPECT_EQ(ended->phase, P::Ended);
    EXPECT_EQ(ended->position, glm::vec2(35, 100));
    EXPECT_EQ(ended->deltaPosition, glm::vec2(5, 0));
    EXPECT_NEAR(ended->deltaTime, 0.25f, 1e-5f);
}

TEST_F(TouchTest, DeltaAndDeltaTimeFollowTheLastChange) {
    Frame({{P::Began, 10}});
    // Sent directly because Frame cannot vary y. Both moves land in one frame: x goes 10, 15, 18
    // for a delta of 8, and y goes to 102 and back for 0.
    input.InjectTouch(0, P::Moved, {15, 102});
    std::optional<Touch> moved = Frame({{P::Moved, 18}}, 0.2f);
    EXPECT_EQ(moved->phase, P::Moved);
    EXPECT_EQ(moved->deltaPosition, glm::vec2(8, 0));
    EXPECT_NEAR(moved->deltaTime, 0.2f, 1e-5f);
    EXPECT_EQ(moved->rawPosition, glm::vec2(10, 100));

    std::optional<Touch> still = Frame({}, 0.05f);
    EXPECT_EQ(still->phase, P::Stationary);
    EXPECT_EQ(still->deltaPosition, glm::vec2(0));
    EXPECT_NEAR(still->deltaTime, 0.05f, 1e-5f);
    // Time adds up while the finger rests: 0.05 + 0.05 since the last change.
    EXPECT_NEAR(Frame({}, 0.05f)->deltaTime, 0.1f, 1e-5f);
}

TEST_F(TouchTest, TapCountNeedsQuickTapsAtNearlyTheSamePlace) {
    struct TapCase {
        const char* name;
        float gap;
        float offset;
        int expected;
    };
    const TapCase cases[] = {
        {"quick and close", 0.2f, 30.0f, 2},
        {"too slow", 0.4f, 0.0f, 1},
        {"too far", 0.1f, 45.0f, 1},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        input.Reset();
        // One second is longer than the 0.4 that already breaks a run, so each case starts
        // counting at 1.
        Tap(100.0f, 1.0f);
        EXPECT_EQ(Tap(100.0f + c.offset, c.gap), c.expected);
    }
    input.Reset();
    Tap(100.0f, 1.0f);
    Tap(100.0f, 0.1f);
    EXPECT_EQ(Tap(100.0f, 0.1f), 3);
}

TEST_F(TouchTest, TouchesAreOrderedByWhenTheyBegan) {
    input.InjectTouch(5, P::Began, {1, 1});
    input.InjectTouch(1, P::Began, {2, 2});
    input.BeginFrame(0.1f);
    input.InjectTouch(0, P::Began, {3, 3});
    input.InjectTouch(5, P::Ended, {1, 1});
    input.BeginFrame(0.1f);
    // A lifted finger still counts in the frame that reports Ended; a frame later it is gone and
    // finger 1 moves up to index 0, so an index is no lasting name for a finger.
    ASSERT_EQ(input.touchCount(), 3);
    EXPECT_EQ(input.GetTouch(0).fingerId, 5);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(2).fingerId, 0);
    input.BeginFrame(0.1f);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
}

TEST_F(TouchTest, OutOfRangeIndexLogsAndReturnsNoTouch) {
    LogCapture log;
    input.InjectTouch(0, P::Began, {1, 1});
    input.BeginFrame(0.1f);
    for (int index : {-1, 1}) {
        Touch touch = input.GetTouch(index);
        EXPECT_EQ(touch.fingerId, -1);
        EXPECT_EQ(touch.phase, P::Canceled);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "index 1 is out of range"));
}

TEST_F(TouchTest, BadTouchEventsAreReportedAndChangeNothing) {
    LogCapture log;
    // Stationary cannot be injected and is an error; moving or lifting a finger that is not down
    // is a warning.
    input.InjectTouch(0, P::Stationary, {1, 1});
    input.InjectTouch(1, P::Moved, {1, 1});
    input.InjectTouch(2, P::Ended, {1, 1});
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Stationary"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(TouchTest, ResetDropsFingersAndQueuedEvents) {
    Frame({{P::Began, 10}});
    // Still queued when Reset comes; were the queue kept, finger 1 would appear in the next
    // BeginFrame.
    input.InjectTouch(1, P::Began, {1, 1});
    input.Reset();
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace engine
