// The feedback effects and the reduced-motion switch that turns them off: a placed piece pops
// in (and only grows when motion is allowed), a hit shakes the level camera and the shake
// settles back on the follow's place, the world bends only with motion on, and the settings'
// switch flips the preference and says so.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/shader_globals.h"
#include "engine/ui/text.h"
#include "game/content/WorldCurver.h"
#include "game/level/CameraShake.h"
#include "game/ui/ReducedMotionToggle.h"
#include "game/util/PopIn.h"
#include "game/util/ReducedMotion.h"
#include "tests/engine/core/engine_fixture.h"

namespace game {
namespace {

// Every TEST_P below runs twice, with the parameter saying whether motion is reduced, so each
// effect is checked both working and held back.
class ReducedMotionTest : public engine::testing_support::EngineFixture,
                          public testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AddObjects("empty", {});
        Boot();
        ASSERT_TRUE(scenes().LoadNow("empty"));
        // Set after the boot and before a test creates its components, so they find the preference
        // in place from their first frame.
        SetReducedMotion(GetParam());
    }
    bool reduced() const { return GetParam(); }
};

// The first argument is progress and the second the starting scale. Progress past 1 holds at full
// size, so a late frame cannot overshoot again.
TEST(PopInScale, StartsSmallPassesFullSizeAndSettles) {
    EXPECT_FLOAT_EQ(PopIn::ScaleAt(0.0f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(PopIn::ScaleAt(1.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(PopIn::ScaleAt(3.0f, 0.5f), 1.0f);
    EXPECT_GT(PopIn::ScaleAt(0.7f, 0.5f), 1.0f) << "no overshoot: the piece would not pop";
}

TEST_P(ReducedMotionTest, APieceSwitchedOnGrowsOnlyWithMotion) {
    engine::GameObject* piece = engine::CreateObject("Piece");
    engine::GameObject* look = engine::CreateObject("Look", piece);
    look->transform().SetLocalScale({2.0f, 0.2f, 1.0f});
    // The piece is off while the component is added, so that look is already set when switching on
    // starts the pop. The uneven scale of the look shows that it returns to its own size, not to
    // 1.
    piece->SetActive(false);
    auto* pop = piece->AddComponent<PopIn>();
    pop->look = look;
    piece->SetActive(true);
    RunFrames(1);
    float x = look->transform().localScale().x;
    if (reduced())
        EXPECT_FLOAT_EQ(x, 2.0f);
    else
        EXPECT_LT(x, 2.0f);
    RunFrames(30);
    EXPECT_NEAR(look->transform().localScale().x, 2.0f, 1e-4f) << "the pop does not settle";
}

TEST_P(ReducedMotionTest, AHitShakesTheCameraBrieflyUnlessMotionIsReduced) {
    engine::GameObject* camera = engine::CreateObject("Camera");
    camera->transform().SetPosition({1.0f, 5.0f, -3.0f});
    camera->AddComponent<CameraShake>();
    // The camera rests for two frames before the count changes, so what follows is the answer to
    // the change and not to the start-up.
    RunFrames(2);
    // Raising this stored count is the whole hit as far as the shake is concerned; no collision is
    // staged.
    engine::GetPrefs().SetInt("Deads", 1);
    float moved = 0.0f;
    for (int i = 0; i < 10; ++i) {
        RunFrames(1);
        // The largest distance is kept because a shake can pass through its resting place on any
        // single frame.
        moved = std::max(moved, glm::length(camera->transform().position() - glm::vec3(1, 5, -3)));
    }
    // Reduced motion asks for exactly zero: the camera must not be moved even slightly.
    if (reduced())
        EXPECT_EQ(moved, 0.0f);
    else
        EXPECT_GT(moved, 0.01f);
    RunFrames(60);
    EXPECT_NEAR(glm::length(camera->transform().position() - glm::vec3(1, 5, -3)), 0.0f, 1e-5f);
}

TEST_P(ReducedMotionTest, TheWorldBendsOnlyWithMotion) {
    engine::CreateObject("Curver")->AddComponent<WorldCurver>()->curveStrength = 0.01f;
    RunFrames(1);
    // Read from the shader global rather than the component, whose own curveStrength stays a plain
    // setting. With motion reduced the published value must be 0.
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(engine::kCurveStrength),
                    reduced() ? 0.0f : 0.01f);
}

TEST_P(ReducedMotionTest, TheSwitchFlipsThePreferenceAndSaysSo) {
    engine::GameObject* button = engine::CreateObject("Switch");
    auto* caption = engine::CreateObject("Caption", button)->AddComponent<engine::ui::Text>();
    // As with the pop, the button is off until its caption is set. The text must then be right
    // from switching on alone, before any call to Toggle.
    button->SetActive(false);
    button->AddComponent<ReducedMotionToggle>()->caption = caption;
    button->SetActive(true);
    EXPECT_EQ(caption->text, reduced() ? "Reduced motion: On" : "Reduced motion: Off");
    button->GetComponent<ReducedMotionToggle>()->Toggle();
    EXPECT_EQ(engine::GetPrefs().GetInt("ReducedMotion"), reduced() ? 0 : 1);
    EXPECT_EQ(caption->text, reduced() ? "Reduced motion: Off" : "Reduced motion: On");
}

// The name function gives the two runs readable suffixes in place of 0 and 1. They must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Motion, ReducedMotionTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "Reduced" : "Full";
                         });

}  // namespace
}  // namespace game
