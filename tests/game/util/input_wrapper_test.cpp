// The input wrapper: the touch simulated from injected mouse input (there is no window here,
// so no mouse-as-finger emulation) through its phases, refreshed once a frame, following the
// mouse while paused and never counted among the device touches; and the device touches and
// buttons passed through as the engine reports them.
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/util/InputWrapper.h"
#include "game/util/SimulateTouchWithMouse.h"
#include "tests/engine/core/engine_fixture.h"

namespace game {
namespace {

using engine::TouchPhase;
using InputWrapper::Input;

// Each test injects raw input, runs a frame and then reads the wrapper, because injected input
// shows only after the frame that takes it in. The empty scene keeps other objects from using that
// input.
class InputWrapperTest : public engine::testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The simulator is one shared instance that outlives a test's engine. Some tests here end
        // with the button still down, so its state is dropped before each boot, or that press
        // could carry over into the next test.
        InputWrapper::SimulateTouchWithMouse::Instance().Forget();
        AddObjects("empty", {});
        Boot();
        ASSERT_TRUE(scenes().LoadNow("empty"));
        engine::GetScreen().SetSize(1080, 1920);
    }
    engine::Input& input() { return engine::GetInput(); }
    void MouseTo(glm::vec2 at) { input().InjectMouseMove(at); }
    void Button(bool down) { input().InjectMouseButton(engine::MouseButton::Left, down); }
};

TEST_F(InputWrapperTest, TheMouseButtonMakesATouchThroughEveryPhaseButNoDeviceTouch) {
    MouseTo({100, 200});
    RunFrames(1);
    EXPECT_FALSE(Input::fakeTouch().has_value());  // no button, no touch

    // An empty button or mouse means that nothing is injected and the earlier state holds. An
    // empty phase means that no touch is expected at all.
    struct Step {
        std::optional<bool> button;
        std::optional<glm::vec2> mouse;
        std::optional<TouchPhase> phase;
        glm::vec2 delta;
    };
    // The steps run in order on one touch, each building on the last: the move from (100, 200) to
    // (110, 190) gives the delta (10, -10), the release shows as Ended for one frame, and the
    // frame after it has no touch.
    const Step steps[] = {
        {true, std::nullopt, TouchPhase::Began, {0, 0}},
        {std::nullopt, std::nullopt, TouchPhase::Moved, {0, 0}},  // held still: moved, no delta
        {std::nullopt, glm::vec2(110, 190), TouchPhase::Moved, {10, -10}},
        {false, std::nullopt, TouchPhase::Ended, {0, 0}},
        {std::nullopt, std::nullopt, std::nullopt, {0, 0}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].mouse) MouseTo(*steps[i].mouse);
        if (steps[i].button) Button(*steps[i].button);
        RunFrames(1);
        EXPECT_EQ(Input::touchCount(), 0);
        EXPECT_TRUE(Input::touches().empty());
        std::optional<engine::Touch> touch = Input::fakeTouch();
        // This has to be an ASSERT: it ends the test on a mismatch, so the phase read below is
        // present whenever the touch is.
        ASSERT_EQ(touch.has_value(), steps[i].phase.has_value());
        if (!touch) continue;
        EXPECT_EQ(touch->phase, *steps[i].phase);
        EXPECT_EQ(touch->deltaPosition, steps[i].delta);
        EXPECT_EQ(touch->position, input().mousePosition());
        EXPECT_EQ(touch->rawPosition, input().mousePosition());
        EXPECT_EQ(touch->fingerId, 0);
        EXPECT_EQ(touch->tapCount, 1);
        EXPECT_EQ(touch->type, engine::TouchType::Indirect);
        EXPECT_FLOAT_EQ(touch->deltaTime, 1.0f / 60.0f);
    }
}

TEST_F(InputWrapperTest, ASecondReadInOneFrameKeepsTheFramesDelta) {
    MouseTo({100, 200});
    Button(true);
    RunFrames(1);
    // The result is dropped on purpose: the touch is read once at (100, 200), so the move to (130,
    // 200) is measured from there.
    Input::fakeTouch();
    MouseTo({130, 200});
    RunFrames(1);
    EXPECT_EQ(Input::fakeTouch()->deltaPosition, glm::vec2(30, 0));
    // No frame runs between the two reads. If a read itself moved the stored position on, this one
    // would give (0, 0) instead of (30, 0).
    EXPECT_EQ(Input::fakeTouch()->deltaPosition, glm::vec2(30, 0));
}

TEST_F(InputWrapperTest, TheSimulatedTouchFollowsTheMouseWhileTheGameIsPaused) {
    // At scale zero game time stands still while frames go on. The touch must still pass from
    // Began to Ended, or a press made in a paused menu would never be released.
    engine::GetTime().SetTimeScale(0.0f);
    MouseTo({100, 200});
    Button(true);
    RunFrames(1);
    EXPECT_EQ(Input::fakeTouch()->phase, TouchPhase::Began);
    Button(false);
    RunFrames(1);
    EXPECT_EQ(Input::fakeTouch()->phase, TouchPhase::Ended);
}

TEST_F(InputWrapperTest, DeviceTouchesAndButtonsAreTheEnginesOwn) {
    input().InjectTouch(0, TouchPhase::Began, {300, 400});
    input().InjectTouch(1, TouchPhase::Began, {600, 700});
    input().InjectKey(engine::Key::Space, true);
    // The mouse is held along with the two fingers, so a count of 2 below also shows that the
    // simulated touch is left out.
    Button(true);
    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 2);
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[1].position, glm::vec2(600, 700));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(300, 400));
    // Space drives the "Jump" button. In the frame of the press both the down edge and the held
    // state are true; the up edge comes only in the frame of the release, below.
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));

    input().InjectKey(engine::Key::Space, false);
    Button(false);
    RunFrames(1);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

}  // namespace
}  // namespace game
