// Which control a pointer reaches, and when a click fires.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_support {
namespace {

// Decides through simulated mouse, touch and key input which control gets a pointer and whether a
// click, press or release fires. SetUp boots the interface on a 1080 x 1920 screen with one
// canvas; the tests add buttons that count their clicks into local integers, inject input and run
// frames, then compare the counts. Input takes effect when a frame runs, so moves and button
// changes injected before the same frame are handled together, and several tests rely on that.
// Overlapping controls are told apart by hierarchy order, the later sibling being on top.
class UiPointerTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        BootUi({1080, 1920});
        canvas_ = MakeCanvas();
    }
    ui::Canvas* canvas_ = nullptr;
};

TEST_F(UiPointerTest, TheTopMostControlTakesTheClick) {
    int below = 0, above = 0;
    MakeButton(canvas_, {100, 100}, {300, 200}, &below);
    MakeButton(canvas_, {300, 100}, {300, 200}, &above);
    // The buttons span x from 100 to 400 and from 300 to 600, so 350 lies in both and the later
    // one takes it.
    Click({350, 200});  // where they overlap
    Click({150, 200});  // the lower one only
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
}

// The pointer meets the rectangles of the last frame drawn, unless objects came or went since.
TEST_F(UiPointerTest, AButtonMadeBetweenFramesTakesThePressOfTheNextFrame) {
    // These frames leave the server with a drawn state that has no button in it, so the click
    // below succeeds just if the new object is noticed.
    RunFrames(3);
    int clicks = 0;
    MakeButton(canvas_, {100, 100}, {300, 200}, &clicks);
    Click({200, 200});
    EXPECT_EQ(clicks, 1);
    Destroy(&canvas_->gameObject());
    RunFrames(1);
    Click({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, WithDrawingOffNothingIsDrawnAndClicksStillLand) {
    ui_->SetDrawing(false);
    int clicks = 0;
    MakeButton(canvas_, {100, 100}, {300, 200}, &clicks);
    Click({200, 200});
    // The draw list stays empty while the click counts, so hit testing must not depend on quads
    // being produced.
    EXPECT_TRUE(overlay().batches().empty());
    EXPECT_EQ(clicks, 1);
    ui_->SetDrawing(true);
    RunFrames(1);
    EXPECT_FALSE(overlay().batches().empty());
}

// Headless the walk runs from a plan of the canvas's tree, kept while play makes and frees
// objects elsewhere; every change under the canvas still reaches the pointer.
TEST_F(UiPointerTest, WithDrawingOffThePointerFollowsTheCanvasWhilePlayGoesOnElsewhere) {
    ui_->SetDrawing(false);
    int stays = 0, moves = 0;
    MakeButton(canvas_, {100, 100}, {300, 200}, &stays);
    ui::Button* mover = MakeButton(canvas_, {600, 100}, {300, 200}, &moves);
    GameObject* play = CreateObject("Play");
    // Under Play the button has no canvas above it, so it must drop out of the pointer's reach
    // although it is still active.
    mover->gameObject().SetParent(play, false);
    RunFrames(2);
    // Objects made and freed outside the canvas must leave the pointer's targets as they were.
    Destroy(CreateObject("Piece", play));
    CreateObject("Coin");
    Click({200, 200});
    Click({700, 200});
    EXPECT_EQ(stays, 1);
    EXPECT_EQ(moves, 0);  // not under a canvas
    mover->gameObject().SetParent(&canvas_->gameObject(), false);
    Click({700, 200});
    EXPECT_EQ(moves, 1);
    mover->gameObject().SetActive(false);
    Click({700, 200});
    EXPECT_EQ(moves, 1);
    // Made active again before it is destroyed, so the miss that follows comes from the
    // destruction and not from the inactive state.
    mover->gameObject().SetActive(true);
    Destroy(&mover->gameObject());
    RunFrames(1);
    Click({700, 200});
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(stays, 1);
}

TEST_F(UiPointerTest, ADisabledButtonTakesTheClickAndDoesNothing) {
    int below = 0, above = 0;
    MakeButton(canvas_, {100, 100}, {300, 200}, &below);
    ui::Button* top = MakeButton(canvas_, {100, 100}, {300, 200}, &above);
    // Both buttons cover the same area. The disabled one on top still takes the pointer, so the
    // lower count stays at 0 as well.
    top->interactable = false;
    Click({200, 200});
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
    top->interactable = true;
    Click({200, 200});
    EXPECT_EQ(above, 1);
}

TEST_F(UiPointerTest, AReleaseOutsideCancelsAndComingBackClicks) {
    int clicks = 0, presses = 0, releases = 0;
    ui::Button* button = MakeButton(canvas_, {100, 100}, {300, 200}, &clicks);
    button->onPress.AddListener([&] { ++presses; });
    button->onRelease.AddListener([&] { ++releases; });
    MouseTo({200, 200});
    MouseButton(true);
    RunFrames(1);
    EXPECT_TRUE(button->pressed());
    // Leaving with the button held ends the pressed state at once, and the later release outside
    // adds no click. Leaving and letting go together must raise onRelease a single time.
    MouseTo({800, 800});
    RunFrames(1);
    EXPECT_FALSE(button->pressed());
    MouseButton(false);
    RunFrames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);

    MouseTo({200, 200});
    MouseButton(true);
    RunFrames(1);
    MouseTo({900, 900});
    RunFrames(1);
    // The return and the release fall in one frame. The click counts because the pointer is back
    // over the button it pressed when the mouse button goes up, even at another point of it.
    MouseTo({250, 150});
    MouseButton(false);
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, APressThatStartsOutsideNeverClicks) {
    int clicks = 0;
    MakeButton(canvas_, {100, 100}, {300, 200}, &clicks);
    // The press belongs to the empty spot where it began, so a release over the button finds no
    // press to complete.
    MouseTo({800, 800});
    MouseButton(true);
    RunFrames(1);
    MouseTo({200, 200});
    MouseButton(false);
    RunFrames(1);
    EXPECT_EQ(clicks, 0);
}

// The window reports its mouse and the touch it makes up from it; a quick click has its
// touch end one frame later than the mouse button.
TEST_F(UiPointerTest, TheMouseAndItsEmulatedTouchClickOnce) {
    int clicks = 0;
    MakeButton(canvas_, {100, 100}, {300, 200}, &clicks);
    Input& input = engine::GetInput();
    // Press and release of both mouse and touch are queued before a frame runs. Three frames give
    // the touch time to end after the mouse, and the count must stay at one although both pointers
    // touched the button.
    input.InjectMouseMove({200, 200});
    input.InjectMouseButton(MouseButton::Left, true);
    input.InjectTouch(0, TouchPhase::Began, {200, 200});
    input.InjectMouseButton(MouseButton::Left, false);
    input.InjectTouch(0, TouchPhase::Ended, {200, 200});
    RunFrames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(UiPointerTest, TouchesOnWidgetsStillCountAndEachFingerIsItsOwnPointer) {
    int left = 0, right = 0;
    MakeButton(canvas_, {0, 0}, {400, 400}, &left);
    MakeButton(canvas_, {600, 0}, {400, 400}, &right);
    Input& input = engine::GetInput();
    input.InjectTouch(0, TouchPhase::Began, {100, 100});
    input.InjectTouch(1, TouchPhase::Began, {700, 100});
    RunFrames(1);
    // The interface does not use up the touches it handles; game code still sees both fingers.
    EXPECT_EQ(input.touchCount(), 2);
    input.InjectTouch(1, TouchPhase::Ended, {700, 100});
    // A cancelled touch ends without a click even though it is over its button, while the finger
    // that ended normally clicks the other one.
    input.InjectTouch(0, TouchPhase::Canceled, {100, 100});
    RunFrames(1);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
}

TEST_F(UiPointerTest, PointerOverUiByPointerId) {
    MakeButton(canvas_, {100, 100}, {300, 200}, nullptr);
    ui::RectTransform* label = MakeRect(canvas_, {0, 0}, {0, 0}, {600, 600}, {300, 100});
    label->gameObject().AddComponent<ui::Text>()->SetText("not a target");
    Input& input = engine::GetInput();
    // The id 3 is given to a lone finger, so pointers have to be looked up by id and not by their
    // place in the list.
    input.InjectTouch(3, TouchPhase::Began, {150, 150});
    input.InjectMouseMove({650, 650});
    RunFrames(1);
    EXPECT_TRUE(ui_->IsPointerOverUI(3));
    EXPECT_TRUE(ui::IsPointerOverUI(3));
    EXPECT_FALSE(ui::IsPointerOverUI(ui::kMousePointerId));  // over text that takes no pointers
    EXPECT_FALSE(ui::IsPointerOverUI(4));                    // no such finger
    input.InjectTouch(3, TouchPhase::Moved, {900, 900});
    RunFrames(1);
    EXPECT_FALSE(ui::IsPointerOverUI(3));
}

TEST_F(UiPointerTest, HiddenAndDisabledGraphicsLetThePointerThrough) {
    int clicks = 0;
    MakeButton(canvas_, {100, 100}, {300, 200}, &clicks);
    // The cover is a later sibling and fills the screen, so it would take each of these clicks.
    // The first passes because its image is disabled, the second because its object is inactive,
    // and the third is blocked, which leaves two.
    ui::RectTransform* cover = MakeRect(canvas_, {0, 0}, {0, 0}, {0, 0}, {1080, 1920});
    auto* image = cover->gameObject().AddComponent<ui::Image>();
    image->SetEnabled(false);
    Click({200, 200});
    image->SetEnabled(true);
    cover->gameObject().SetActive(false);
    Click({200, 200});
    cover->gameObject().SetActive(true);
    Click({200, 200});
    EXPECT_EQ(clicks, 2);
}

// A row that sticks out of a masked list is drawn clipped and takes no pointer outside it.
TEST_F(UiPointerTest, AMaskClipsDrawingAndPointersOfWhatIsUnderIt) {
    int behind = 0, row = 0;
    MakeButton(canvas_, {0, 0}, {1000, 1000}, &behind);
    ui::RectTransform* list = MakeRect(canvas_, {0, 0}, {0, 0}, {100, 100}, {300, 300}, "List");
    list->gameObject().AddComponent<ui::RectMask>();
    // The row spans y from 300 to 500 and the list ends at 400: the click at 350 reaches the row,
    // the one at 450 goes through to the button behind.
    MakeButton(list, {0, 200}, {300, 200}, &row);  // its upper half is outside the list
    Click({200, 350});
    Click({200, 450});
    EXPECT_EQ(row, 1);
    EXPECT_EQ(behind, 1);
    const auto& batches = overlay().batches();
    // The clipped row needs a batch of its own. Its clip is a corner and a size, 100, 100, 300,
    // 300; as two corners it would end in 400, 400.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_FALSE(batches[0].clip);
    EXPECT_EQ(batches[1].clip, glm::ivec4(100, 100, 300, 300));
}

TEST_F(UiPointerTest, ADisabledCanvasIsNeitherDrawnNorHit) {
    int clicks = 0;
    MakeButton(canvas_, {100, 100}, {300, 200}, &clicks);
    canvas_->SetEnabled(false);
    Click({200, 200});
    EXPECT_TRUE(overlay().batches().empty());
    canvas_->SetEnabled(true);
    Click({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, AControlDestroyedWhilePressedIsForgotten) {
    int clicks = 0;
    ui::Button* button = MakeButton(canvas_, {100, 100}, {300, 200}, &clicks);
    MouseTo({200, 200});
    MouseButton(true);
    RunFrames(1);
    // The button is freed while the mouse still holds it. The server must drop its hold on it
    // before the release arrives, or the release would act on an object that is gone.
    Destroy(&button->gameObject());
    RunFrames(1);
    MouseButton(false);
    RunFrames(1);
    EXPECT_EQ(clicks, 0);
}

// Esc (the phone's back key) presses the top-most back button that nothing covers: under a
// popup's backdrop, the screen's own back button is out of reach and the popup's is pressed.
TEST_F(UiPointerTest, TheBackKeyPressesTheTopMostUncoveredBackButton) {
    int screenBack = 0, popupBack = 0, plain = 0;
    ui::Button* screen = MakeButton(canvas_, {0, 1700}, {200, 200}, &screenBack);
    screen->back = true;
    MakeButton(canvas_, {800, 1700}, {200, 200}, &plain);
    // Key down and key up go into one frame, so a whole tap counts as one press of the back key.
    auto pressBack = [this] {
        engine::GetInput().InjectKey(Key::Escape, true);
        engine::GetInput().InjectKey(Key::Escape, false);
        RunFrames(1);
    };
    pressBack();
    EXPECT_EQ(screenBack, 1);

    ui::RectTransform* backdrop = MakeRect(canvas_, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}, "Popup");
    backdrop->gameObject().AddComponent<ui::Image>();
    ui::Button* popup = MakeButton(backdrop, {400, 400}, {200, 100}, &popupBack);
    popup->back = true;
    // The popup's button is the top-most back button but cannot act. The key must then do nothing,
    // and not fall through to the screen's button under the backdrop.
    popup->interactable = false;
    pressBack();
    EXPECT_EQ(screenBack, 1) << "covered by the popup";
    EXPECT_EQ(popupBack, 0) << "not interactable";
    popup->interactable = true;
    pressBack();
    EXPECT_EQ(popupBack, 1);
    EXPECT_EQ(plain, 0);

    // Hiding the popup uncovers the screen's back button again. The text box added next spans y
    // from 800 to 900, clear of that button at 1700 to 1900, so it can hold back the key by its
    // focus but not by covering.
    backdrop->gameObject().SetActive(false);
    ui::RectTransform* box = MakeRect(canvas_, {0, 0}, {0, 0}, {0, 800}, {600, 100}, "Box");
    box->gameObject().AddComponent<ui::Image>();
    auto* input = box->gameObject().AddComponent<ui::TextInput>();
    input->Focus();
    pressBack();
    EXPECT_EQ(screenBack, 1) << "Esc ends the editing only";
    // The first Esc ended the editing, so with no field in focus the second one reaches the back
    // button.
    pressBack();
    EXPECT_EQ(screenBack, 2);
}

}  // namespace
}  // namespace engine::testing_support
