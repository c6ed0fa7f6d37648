// What the interface's opaque quads hide: the scene's rows under full-width bars at the top and
// bottom, and everything drawn before a quad over the whole picture; nothing that shows through.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/overlay_cover.h"

namespace engine {
namespace {

// Builds small overlay draw lists and checks what FindOverlayCover says of them: the band of scene
// rows from sceneLow up to sceneHigh that still shows, and the batch and quad at which drawing the
// overlay can start. ListOf turns plain Quad rows into a DrawList2D, which both tests hand over
// with the same 540 by 960 picture. Rows count from the bottom, so a bar at the top lowers
// sceneHigh and one at the bottom raises sceneLow.
constexpr glm::ivec2 kScreen{540, 960};

struct Quad {
    glm::vec2 min;
    glm::vec2 max;
    float alpha = 1.0f;
    bool textured = false;
    bool clipped = false;
};

DrawList2D ListOf(const std::vector<Quad>& quads) {
    // One blank image serves all textured quads. Going from textured to untextured starts a new
    // batch, which the batch numbers in the second test rely on.
    static const auto image = std::make_shared<Image>();
    DrawList2D list;
    for (const Quad& q : quads) {
        std::optional<glm::ivec4> clip;
        // This clip is the whole picture and cuts nothing off, so the clipped case shows that
        // having a clip at all rules a bar out.
        if (q.clipped) clip = glm::ivec4(0, 0, kScreen.x, kScreen.y);
        list.AddQuad(q.min, q.max, {0, 0}, {1, 1}, {0.1f, 0.2f, 0.3f, q.alpha},
                     q.textured ? image : nullptr, clip);
    }
    return list;
}

TEST(OverlayCover, BarsAcrossTheWholeWidthHideTheSceneRowsUnderThem) {
    struct Case {
        std::string what;
        std::vector<Quad> quads;
        int low;
        int high;
    };
    // Rows hidden in part stay drawn: a bar from 900.5 up leaves sceneHigh at 901, and one up to
    // 10.5 raises sceneLow just to 10. The stacked bars come upper one first, so reaching 40 takes
    // more than one pass in drawing order.
    const std::vector<Case> cases = {
        {"nothing", {}, 0, 960},
        {"a bar at the top", {{{0, 885}, {540, 960}}}, 0, 885},
        {"a bar at the bottom and one at the top",
         {{{0, 0}, {540, 85}}, {{0, 900}, {540, 960}}},
         85,
         900},
        {"bars stacked on each other", {{{0, 20}, {540, 40}}, {{0, 0}, {540, 20}}}, 40, 960},
        {"a bar reaching past the picture", {{{-10, 900}, {600, 1000}}}, 0, 900},
        {"only whole rows count", {{{0, 900.5f}, {540, 960}}, {{0, 0}, {540, 10.5f}}}, 10, 901},
        {"a translucent bar shows the scene", {{{0, 885}, {540, 960}, 0.8f}}, 0, 960},
        {"a textured bar may have holes", {{{0, 885}, {540, 960}, 1.0f, true}}, 0, 960},
        {"a clipped bar is left alone", {{{0, 885}, {540, 960}, 1.0f, false, true}}, 0, 960},
        {"a bar short of the width", {{{1, 885}, {540, 960}}}, 0, 960},
        {"a bar in the middle", {{{0, 400}, {540, 500}}}, 0, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayCover cover = FindOverlayCover(ListOf(c.quads), kScreen);
        EXPECT_EQ(cover.sceneLow, c.low);
        EXPECT_EQ(cover.sceneHigh, c.high);
        EXPECT_FALSE(cover.sceneHidden());
        EXPECT_EQ(cover.firstBatch, 0u);
        EXPECT_EQ(cover.firstQuad, 0u);
    }
}

TEST(OverlayCover, AQuadOverTheWholePictureHidesTheSceneAndWhatWasDrawnBefore) {
    DrawList2D list = ListOf({{{10, 10}, {20, 20}, 1.0f, true},  // batch 0, under the backdrop
                              {{5, 5}, {50, 50}},                // batch 1, quad 0
                              {{0, 0}, {540, 960}},              // batch 1, quad 1: the backdrop
                              {{0, 0}, {540, 960}, 0.5f},        // batch 1, quad 2: over it
                              {{30, 30}, {40, 40}, 1.0f, true}});
    OverlayCover cover = FindOverlayCover(list, kScreen);
    EXPECT_TRUE(cover.sceneHidden());
    // The backdrop is quad 1 of batch 1, so what comes before it can be skipped. The
    // half-transparent quad after it covers as much but cannot be the start, since the backdrop
    // shows through it.
    EXPECT_EQ(cover.firstBatch, 1u);
    EXPECT_EQ(cover.firstQuad, 1u);

    // Two halves hide the scene too, but neither the quads drawn before them.
    cover = FindOverlayCover(
        ListOf({{{1, 1}, {9, 9}}, {{0, 0}, {540, 480}}, {{0, 480}, {540, 960}}}), kScreen);
    EXPECT_TRUE(cover.sceneHidden());
    EXPECT_EQ(cover.firstBatch, 0u);
    EXPECT_EQ(cover.firstQuad, 0u);
}

}  // namespace
}  // namespace engine
