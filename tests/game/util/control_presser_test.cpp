// The built-in players' finger taps a control in its middle, as a person does: while something
// lies over that middle (a panel, the crosshair) it waits, even when an edge of the control is
// free, and once the middle is clear the tap goes there and reaches the control.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "game/util/ControlPresser.h"
#include "tests/engine/ui/ui_fixture.h"

namespace game {
namespace {

class ControlPresserTest : public engine::testing_support::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        BootUi({540, 960});
        canvas = MakeCanvas();
        canvas->gameObject().AddComponent<engine::ui::RectTransform>()->Stretch();
        button = MakeButton(canvas, {100, 100}, {200, 80}, &clicks);  // middle (200, 140)
        RunFrames(1);
    }

    // A panel over the button, its lower-left corner at corner, drawn after it.
    void Cover(glm::vec2 corner, glm::vec2 size) {
        MakeRect(canvas, {0, 0}, {0, 0}, corner, size, "Panel")
            ->gameObject()
            .AddComponent<engine::ui::Image>();
        RunFrames(1);
    }

    // Taps when it can, and plays the tap out; whether it tapped.
    bool TapAndPlay() {
        if (!hands.Tap(*button)) return false;
        for (int i = 0; i < 10 && hands.busy(); ++i) {
            hands.Update();
            RunFrames(1);
        }
        RunFrames(1);
        return true;
    }

    engine::ui::Canvas* canvas = nullptr;
    engine::ui::Button* button = nullptr;
    ControlPresser hands;
    int clicks = 0;
};

TEST_F(ControlPresserTest, AFreeMiddleIsWhereTheTapGoes) {
    Cover({100, 100}, {50, 80});  // the left edge only
    EXPECT_EQ(ControlPresser::FreePoint(*button), glm::vec2(200, 140));
    ASSERT_TRUE(TapAndPlay());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlPresserTest, ACoveredMiddleIsWaitedOutThoughAnEdgeIsFree) {
    Cover({170, 110}, {60, 60});  // over the middle; both ends and both edges free
    EXPECT_FALSE(ControlPresser::Reachable(*button));
    EXPECT_FALSE(TapAndPlay());
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace game
