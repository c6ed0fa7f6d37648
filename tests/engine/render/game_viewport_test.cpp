// The game's picture in a window of any shape: whole, centred, of the game's own proportions,
// and window pixels mapped into it with the bars reaching nothing.
#include <gtest/gtest.h>

#include "engine/render/game_viewport.h"

namespace {

using engine::FitGameViewport;
using engine::GameViewport;

struct FitCase {
    glm::ivec2 window;
    glm::ivec2 origin;
    glm::ivec2 size;
};

TEST(GameViewport, FitsThePortraitGameWholeAndCentredInAnyWindow) {
    const FitCase cases[] = {
        {{540, 960}, {0, 0}, {540, 960}},       // the game's own shape: no bars
        {{1080, 1920}, {0, 0}, {1080, 1920}},   // the same shape, larger
        {{1280, 720}, {437, 0}, {405, 720}},    // landscape full screen: bars left and right
        {{1920, 1080}, {656, 0}, {608, 1080}},  // rounded to the nearest pixel
        {{540, 1200}, {0, 120}, {540, 960}},    // taller than the game: bars above and below
        {{541, 960}, {0, 0}, {540, 960}},       // one odd column: a bar of zero on the left
        {{1, 1}, {0, 0}, {1, 1}},               // never narrower than a pixel
    };
    for (const FitCase& c : cases) {
        GameViewport v = FitGameViewport(c.window);
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        EXPECT_EQ(v.window, c.window);
        EXPECT_EQ(v.origin, c.origin);
        EXPECT_EQ(v.size, c.size);
        EXPECT_FALSE(v.empty());
    }
    EXPECT_TRUE(FitGameViewport({0, 720}).empty());
    EXPECT_TRUE(FitGameViewport({1280, 720}, {0, 0}).empty());
}

TEST(GameViewport, WindowPixelsMapIntoThePictureAndTheBarsReachNothing) {
    struct Point {
        glm::ivec2 window;  // the window's size
        glm::ivec2 pixel;   // a window pixel
        std::optional<glm::ivec2> game;
        glm::ivec2 clamped;
    };
    const Point points[] = {
        {{1280, 720}, {437, 0}, glm::ivec2(0, 0), {0, 0}},            // the picture's top left
        {{1280, 720}, {841, 719}, glm::ivec2(404, 719), {404, 719}},  // its bottom right
        {{1280, 720}, {640, 360}, glm::ivec2(203, 360), {203, 360}},  // the middle
        {{1280, 720}, {436, 300}, std::nullopt, {0, 300}},            // left bar
        {{1280, 720}, {842, 300}, std::nullopt, {404, 300}},          // right bar
        {{540, 1200}, {100, 119}, std::nullopt, {100, 0}},            // top bar
        {{540, 1200}, {100, 1080}, std::nullopt, {100, 959}},         // bottom bar
        {{540, 1200}, {100, 120}, glm::ivec2(100, 0), {100, 0}},
        {{540, 1200}, {-5, 2000}, std::nullopt, {0, 959}},  // off the window
    };
    for (const Point& p : points) {
        GameViewport v = FitGameViewport(p.window);
        SCOPED_TRACE(testing::Message()
                     << p.pixel.x << "," << p.pixel.y << " in " << p.window.x << "x" << p.window.y);
        EXPECT_EQ(v.ToGame(p.pixel), p.game);
        EXPECT_EQ(v.ToGameClamped(p.pixel), p.clamped);
    }
}

TEST(GameViewport, TheGlRectCountsRowsFromTheBottom) {
    EXPECT_EQ(FitGameViewport({540, 1201}).GlRect(), glm::ivec4(0, 121, 540, 960));
    EXPECT_EQ(FitGameViewport({1280, 720}).GlRect(), glm::ivec4(437, 0, 405, 720));
}

}  // namespace
