// Where rectangles land on screens of different sizes, and the order they draw in.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_support {
namespace {

using ui::ScaleMode;

// Checks how a canvas turns its units into pixels, where anchored, stretched and scaled rectangles
// land, and in what order quads reach the overlay. The tests call BootUi, build canvases and
// rectangles in code and compare the results with positions worked out by hand, with y running up
// from the bottom of the screen. Rectangles are read straight after a change of screen or scale,
// without a RunFrames between, whereas the draw list is read after at least one frame.
class UiLayoutTest : public UiFixture {};

struct ScalerCase {
    glm::ivec2 screen;
    ScaleMode mode;
    // Weight between the two ratios of screen to reference size: 0 follows the width, 1 the
    // height.
    float match;
    float scale;  // expected pixels per canvas unit
};

TEST_F(UiLayoutTest, ScalerMapsTheReferenceResolutionToTheScreen) {
    BootUi();
    // The canvases keep their default reference size, which these numbers put at 1080 x 1920. On a
    // 1080 x 960 screen the width ratio is 1 and the height ratio 0.5; halfway between their
    // logarithms is the square root of 0.5, about 0.707, where a plain average would give 0.75.
    const ScalerCase cases[] = {
        {{1080, 1920}, ScaleMode::ScaleWithScreenSize, 0.0f, 1.0f},
        {{540, 960}, ScaleMode::ScaleWithScreenSize, 0.0f, 0.5f},
        {{1440, 2560}, ScaleMode::ScaleWithScreenSize, 1.0f, 4.0f / 3.0f},
        {{1080, 960}, ScaleMode::ScaleWithScreenSize, 1.0f, 0.5f},
        {{1080, 960},
         ScaleMode::ScaleWithScreenSize,
         0.5f,
         std::sqrt(0.5f)},  // blended in log space
        {{540, 960}, ScaleMode::ConstantPixelSize, 0.0f, 1.0f},
    };
    for (const ScalerCase& c : cases) {
        ui::Canvas canvasSettings;
        canvasSettings.scaleMode = c.mode;
        canvasSettings.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvasSettings.ScaleFactorFor(glm::vec2(c.screen)), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

struct PlacementCase {
    glm::ivec2 screen;
    glm::vec2 min, max;
};

// A 200 x 100 rectangle in the top-right corner, 20 units in from both edges, and a bar
// stretched across the bottom with 10 units free at each side, on a width-matched canvas.
TEST_F(UiLayoutTest, AnchoredRectanglesFollowTheScreen) {
    BootUi();
    ui::Canvas* canvas = MakeCanvas(ScaleMode::ScaleWithScreenSize);
    ui::RectTransform* corner = MakeRect(canvas, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    // Once the anchors are stretched, the width of -20 is added to the canvas width: 1080 - 20 =
    // 1060 units, centred by the pivot, which leaves 10 free at each side.
    ui::RectTransform* bar = MakeRect(canvas, {0, 0}, {0.5f, 0}, {0, 10}, {-20, 80});
    bar->SetAnchors({0, 0}, {1, 0});
    bar->pivot = {0.5f, 0};
    const PlacementCase cornerCases[] = {
        {{1080, 1920}, {860, 1800}, {1060, 1900}},
        {{540, 960}, {430, 900}, {530, 950}},
        {{720, 1600}, {573.3333f, 1520}, {706.6667f, 1586.6667f}},
    };
    // On 720 x 1600 the scale is 720 / 1080 = 2/3. The right edge is 720 - 13.33 = 706.67 and the
    // left 133.33 less, 573.33; the top is 1600 - 13.33 = 1586.67 and the bottom 66.67 less, 1520.
    for (const PlacementCase& c : cornerCases) {
        SetScreen(c.screen);
        ui::ScreenRect r = corner->screenRect();
        EXPECT_NEAR(r.min.x, c.min.x, 1e-3f) << c.screen.x;
        EXPECT_NEAR(r.min.y, c.min.y, 1e-3f) << c.screen.x;
        EXPECT_NEAR(r.max.x, c.max.x, 1e-3f) << c.screen.x;
        EXPECT_NEAR(r.max.y, c.max.y, 1e-3f) << c.screen.x;
        float s = static_cast<float>(c.screen.x) / 1080.0f;
        ui::ScreenRect b = bar->screenRect();
        EXPECT_NEAR(b.min.x, 10 * s, 1e-3f);
        EXPECT_NEAR(b.max.x, static_cast<float>(c.screen.x) - 10 * s, 1e-3f);
        EXPECT_NEAR(b.min.y, 10 * s, 1e-3f);
        EXPECT_NEAR(b.max.y, 90 * s, 1e-3f);
    }
}

TEST_F(UiLayoutTest, BottomLeftAnchoredPositionIsInScreenPixelsOnAConstantPixelCanvas) {
    BootUi();
    ui::Canvas* canvas = MakeCanvas(ScaleMode::ConstantPixelSize);
    // With the pivot in the middle, the position is the rectangle's centre, and at one pixel per
    // unit no screen size may shift it.
    ui::RectTransform* cross = MakeRect(canvas, {0, 0}, {0.5f, 0.5f}, {300, 700}, {64, 64});
    for (glm::ivec2 screen :
         {glm::ivec2(540, 960), glm::ivec2(1080, 1920), glm::ivec2(2000, 1000)}) {
        SetScreen(screen);
        EXPECT_EQ(cross->screenRect().center(), glm::vec2(300, 700));
    }
}

TEST_F(UiLayoutTest, ScaleActsAboutThePivotAndOnTheChildren) {
    BootUi();
    ui::Canvas* canvas = MakeCanvas();
    ui::RectTransform* panel = MakeRect(canvas, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    panel->transform().SetLocalScale({2, 2, 1});
    // The panel grows from its bottom-left pivot to 100 + 2 * 200 = 500. The child hangs on the
    // panel's top-right corner and doubles as well, so its 50 units cover 400 to 500.
    ui::RectTransform* child = MakeRect(panel, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    EXPECT_EQ(panel->screenRect().min, glm::vec2(100, 100));
    EXPECT_EQ(panel->screenRect().max, glm::vec2(500, 500));
    EXPECT_EQ(child->screenRect().min, glm::vec2(400, 400));
    EXPECT_EQ(child->screenRect().max, glm::vec2(500, 500));
}

// Parents draw before their children, earlier siblings before later ones, and canvases by
// their sorting order: the draw list is in that order, one quad each here.
TEST_F(UiLayoutTest, DrawsInHierarchyOrderLaterOnTop) {
    BootUi({400, 400});
    // Made first on purpose for the check: by creation order its quad would lead the list, so just
    // the sorting order can put it last.
    ui::Canvas* front = MakeCanvas();
    front->sortingOrder = 1;
    ui::Canvas* back = MakeCanvas();
    auto image = [&](Component* parent, float x, Color color) {
        ui::RectTransform* r = MakeRect(parent, {0, 0}, {0, 0}, {x, 0}, {10, 10});
        r->gameObject().AddComponent<ui::Image>()->color = color;
        return r;
    };
    ui::RectTransform* parent = image(back, 0, {1, 0, 0, 1});
    image(parent, 10, {0, 1, 0, 1});
    image(back, 30, {0, 0, 1, 1});
    image(front, 40, {1, 1, 0, 1});
    ui::RectTransform* hidden = image(back, 50, {0, 0, 0, 1});
    hidden->gameObject().SetActive(false);
    RunFrames(1);
    std::vector<float> order;
    for (const DrawBatch2D& batch : overlay().batches()) {
        // A quad has four vertices and a batch may hold several quads, so every fourth vertex
        // gives one quad's x. The images differ in x, which makes that number their identity; the
        // hidden one at 50 must be absent.
        for (size_t v = 0; v < batch.vertices.size(); v += 4)
            order.push_back(batch.vertices[v].position.x);
    }
    EXPECT_EQ(order, (std::vector<float>{0, 10, 30, 40}));
}

TEST_F(UiLayoutTest, TheOverlayHoldsOneFrameOfQuads) {
    BootUi();
    ui::Canvas* canvas = MakeCanvas();
    MakeRect(canvas, {0, 0}, {0, 0}, {0, 0}, {10, 10})->gameObject().AddComponent<ui::Image>();
    // Three frames still leave four vertices; a list that was not emptied between frames would
    // hold twelve.
    RunFrames(3);
    ASSERT_EQ(overlay().batches().size(), 1u);
    EXPECT_EQ(overlay().batches()[0].vertices.size(), 4u);
}

}  // namespace
}  // namespace engine::testing_support
