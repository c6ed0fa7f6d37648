// Dragging an interface rectangle: only a moving device touch over the interface drags, by
// its delta times the gain; the rectangle is kept 100 pixels inside the screen edges.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "game/util/TouchDrag.h"
#include "tests/engine/ui/ui_fixture.h"

namespace game {
namespace {

using engine::TouchPhase;

// Sets up a 200 by 200 rectangle centred on (500, 500), so it covers 400 to 600 on both axes. The
// dragger sits on an object of its own and reaches the rectangle only through draggedRect.
class TouchDragTest : public engine::testing_support::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        BootUi({1080, 1920});
        engine::ui::Canvas* canvas = MakeCanvas();
        canvas->gameObject().AddComponent<engine::ui::RectTransform>()->Stretch();
        rect = MakeRect(canvas, {0, 0}, {0.5f, 0.5f}, {500, 500}, {200, 200}, "Crosshair");
        // The image gives the rectangle something a touch can hit; a bare rectangle would not
        // count as interface under the finger.
        rect->gameObject().AddComponent<engine::ui::Image>();
        drag = engine::CreateObject("Dragger")->AddComponent<TouchDrag>();
        drag->speedModifier = 2.0f;
        drag->draggedRect = rect;
        // The rectangle must be assigned before this frame, in which the dragger starts and looks
        // up its parent.
        RunFrames(1);
    }

    // One call is one frame, so two calls in a row give a touch whose delta is the distance
    // between their points.
    void Finger(TouchPhase phase, glm::vec2 at) {
        engine::GetInput().InjectTouch(0, phase, at);
        RunFrames(1);
    }

    engine::ui::RectTransform* rect = nullptr;
    TouchDrag* drag = nullptr;
};

TEST_F(TouchDragTest, TakesTheParentRectangleAtStart) {
    EXPECT_EQ(drag->CanvasRect.Get(),
              rect->gameObject().parent()->GetComponent<engine::ui::RectTransform>());
}

TEST_F(TouchDragTest, AMovingTouchOverTheInterfaceDragsByItsDeltaTimesTheGain) {
    Finger(TouchPhase::Began, {500, 500});
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(500, 500));
    RunFrames(1);  // held still
    EXPECT_EQ(drag->touch.phase, TouchPhase::Stationary);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(500, 500));
    // The finger moves by (20, 10), which the gain of 2 turns into (40, 20), added to (500, 500).
    Finger(TouchPhase::Moved, {520, 510});
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(540, 520));
}

TEST_F(TouchDragTest, AMovingTouchAwayFromTheInterfaceDoesNotDrag) {
    Finger(TouchPhase::Began, {900, 1500});
    Finger(TouchPhase::Moved, {950, 1550});
    // Shows that the dragger did see the moving touch, so the rectangle stayed put because of
    // where the finger was.
    EXPECT_EQ(drag->touch.phase, TouchPhase::Moved);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(500, 500));
}

TEST_F(TouchDragTest, TheMouseAloneDoesNotDrag) {
    // The press starts right on the rectangle, so its place cannot be the reason why nothing is
    // dragged.
    MouseTo({500, 500});
    MouseButton(true);
    RunFrames(1);
    MouseTo({540, 520});
    RunFrames(1);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(500, 500));
}

TEST_F(TouchDragTest, ARectanglePastAnEdgeIsPutBackOnTheNextFrame) {
    struct Case {
        glm::vec2 from, to;
    };
    // On a 1080 by 1920 screen the limits are 100 to 980 across and 100 to 1820 up. The last case
    // lies exactly on two limits and must stay.
    const Case cases[] = {
        {{1200, 500}, {980, 500}}, {{40, 500}, {100, 500}},    {{500, 1900}, {500, 1820}},
        {{500, -30}, {500, 100}},  {{980, 1820}, {980, 1820}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y);
        rect->anchoredPosition = c.from;
        RunFrames(1);
        EXPECT_EQ(rect->anchoredPosition, c.to);
    }
}

TEST_F(TouchDragTest, ADragPastTheEdgeIsClampedOnTheFrameAfter) {
    rect->anchoredPosition = {970, 500};
    Finger(TouchPhase::Began, {970, 500});
    Finger(TouchPhase::Moved, {1030, 500});
    // The move of 60 is doubled to 120, giving 1090. The limit is applied before the drag within a
    // frame, so the rectangle stands past 980 until the next one.
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(1090, 500));
    RunFrames(1);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(980, 500));
}

// The touches cross the fixture's own rectangle, so a drag is really offered; the dragger without
// one must get through those frames with its parent still unset.
TEST_F(TouchDragTest, WithoutARectangleItSaysSoAndDoesNothing) {
    auto* lost = engine::CreateObject("Lost")->AddComponent<TouchDrag>();
    RunFrames(1);
    Finger(TouchPhase::Began, {500, 500});
    Finger(TouchPhase::Moved, {520, 510});
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "TouchDrag has no draggedRect"));
    EXPECT_EQ(lost->CanvasRect.Get(), nullptr);
}

}  // namespace
}  // namespace game
