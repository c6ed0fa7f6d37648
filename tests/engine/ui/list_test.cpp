// Lists: rows stacked by a layout group, scrolled by drags and the wheel inside a mask.
#include <numeric>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_support {
namespace {

// A viewport 400 x 300 at (100, 100) holding ten rows of 100 with 10 between them.
class UiListTest : public UiFixture {
  protected:
    // Builds the list from the outside in and ends with a frame, so that the layout group has
    // placed the rows before a test reads them.
    void SetUp() override {
        UiFixture::SetUp();
        BootUi({1080, 1920});
        ui::Canvas* canvas = MakeCanvas();
        viewport_ = MakeRect(canvas, {0, 0}, {0, 0}, {100, 100}, {400, 300}, "Viewport");
        viewport_->gameObject().AddComponent<ui::Image>();
        viewport_->gameObject().AddComponent<ui::RectMask>();
        list_ = viewport_->gameObject().AddComponent<ui::ScrollRect>();
        // Anchor and pivot sit at the top, so the content hangs from the viewport's upper edge and
        // grows downwards. A positive anchoredPosition.y therefore lifts it and brings later rows
        // into view.
        content_ = MakeRect(viewport_, {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 0}, "Content");
        content_->SetAnchors({0, 1}, {1, 1});
        content_->sizeDelta.x = 0;
        group_ = content_->gameObject().AddComponent<ui::LayoutGroup>();
        group_->spacing = 10;
        group_->padding = {20, 20, 5, 5};
        // The content starts with height 0 and takes its height from the rows, which sets how far
        // the list can scroll.
        group_->fitContent = true;
        list_->content = content_;
        for (int i = 0; i < 10; ++i) {
            // The rows are made with width 0; the group widens them to 400 - 20 - 20 = 360.
            rows_.push_back(MakeButton(content_, {0, 0}, {0, 100}, &clicks_[i]));
        }
        RunFrames(1);
    }
    void Drag(glm::vec2 from, glm::vec2 to) {
        MouseTo(from);
        MouseButton(true);
        // The press gets a frame of its own at the start point. The midpoint then gives one step
        // with the button held, and the last move shares its frame with the release.
        RunFrames(1);
        MouseTo((from + to) * 0.5f);
        RunFrames(1);
        MouseTo(to);
        MouseButton(false);
        RunFrames(1);
    }
    ui::ScreenRect Row(int i) {
        return rows_[static_cast<size_t>(i)]->GetComponent<ui::RectTransform>()->screenRect();
    }

    ui::RectTransform* viewport_ = nullptr;
    ui::RectTransform* content_ = nullptr;
    ui::ScrollRect* list_ = nullptr;
    ui::LayoutGroup* group_ = nullptr;
    std::vector<ui::Button*> rows_;
    int clicks_[10] = {};
};

TEST_F(UiListTest, ALayoutGroupStacksActiveRowsAndFitsItsContent) {
    // The viewport's top is at 100 + 300 = 400, so row 0 spans 395 down to 295, and row 1 starts
    // 10 lower at 285.
    EXPECT_EQ(Row(0).min, glm::vec2(120, 295));  // 5 below the top, 20 in from each side
    EXPECT_EQ(Row(0).max, glm::vec2(480, 395));
    EXPECT_EQ(Row(1).max.y, 285.0f);
    EXPECT_EQ(content_->sizeDelta.y, 5 + 10 * 100 + 9 * 10 + 5);
    rows_[1]->gameObject().SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Row(2).max.y, 285.0f);
    EXPECT_EQ(content_->sizeDelta.y, 5 + 9 * 100 + 8 * 10 + 5);
}

TEST_F(UiListTest, ALongDragOnARowScrollsTheListAndClicksNothing) {
    // The press at y = 200 lands on row 1, which spans 185 to 285. The content follows the full
    // 150 pixels, with nothing taken off for the distance that tells a drag from a click.
    Drag({300, 200}, {300, 350});
    EXPECT_EQ(content_->anchoredPosition.y, 150.0f);
    EXPECT_EQ(std::accumulate(std::begin(clicks_), std::end(clicks_), 0), 0);
    Drag({300, 350}, {300, 5000});  // past the end: stops where the last row shows
    EXPECT_EQ(content_->anchoredPosition.y, 1100.0f - 300.0f);
    Drag({300, 300}, {300, -5000});
    EXPECT_EQ(content_->anchoredPosition.y, 0.0f);
}

TEST_F(UiListTest, AShortWobbleStillClicksAndTheWheelScrolls) {
    MouseTo({300, 380});
    MouseButton(true);
    RunFrames(1);
    // About 11 pixels of movement that ends within row 0 still counts as a click, and the 160
    // expected below shows that it did not scroll the list.
    MouseTo({305, 390});
    MouseButton(false);
    RunFrames(1);
    EXPECT_EQ(clicks_[0], 1);
    engine::GetInput().InjectScroll({0, -2});
    RunFrames(1);
    EXPECT_EQ(content_->anchoredPosition.y, 160.0f);
    Click({300, 350});  // the list moved up by 160: that is row 1 now
    EXPECT_EQ(clicks_[1], 1);
}

TEST_F(UiListTest, ASliderInAListKeepsItsDrag) {
    ui::RectTransform* rect = MakeRect(content_, {0, 0}, {0, 0}, {0, 0}, {0, 100}, "Slider");
    // As first child the slider takes the top place, 295 to 395, so the drag starts on it. The
    // drag ends at x = 480, the slider's right edge, hence the value 1; its rise of 40 must not
    // reach the list.
    rect->gameObject().SetSiblingIndex(0);
    rect->gameObject().AddComponent<ui::Image>();
    auto* slider = rect->gameObject().AddComponent<ui::Slider>();
    RunFrames(1);
    Drag({150, 340}, {480, 380});
    EXPECT_EQ(content_->anchoredPosition.y, 0.0f);
    EXPECT_EQ(slider->value, 1.0f);
}

}  // namespace
}  // namespace engine::testing_support
