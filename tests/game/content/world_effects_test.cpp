// The runner's animation-state behaviours (moving again after a hit, picking a variant), the
// world bend reaching the shaders' global value, and the camera's depth texture switch.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/shader_globals.h"
#include "game/content/FixMobileDepth.h"
#include "game/content/WorldCurver.h"
#include "tests/game/runner/runner_fixture.h"

namespace game {
namespace {

using Json = nlohmann::json;

// Runs; a hit plays once and hands back to the run; idles come in variants.
Json RunnerController(int variants) {
    // The Hit transition starts from any state and fires on the trigger. The way back has exitTime
    // 1, so it waits until the clip of 0.2 s has played through once. The clip needs no tracks,
    // because its length alone matters here.
    return {{"parameters",
             {{{"name", "Dead"}, {"type", "bool"}},
              {{"name", "Hit"}, {"type", "trigger"}},
              {{"name", "Variant"}, {"type", "int"}}}},
            {"clips", {{"Hit", {{"length", 0.2}, {"tracks", Json::array()}}}}},
            {"layers",
             {{{"name", "Base"},
               {"default", "Run"},
               {"states",
                {{{"name", "Run"}},
                 {{"name", "Hit"},
                  {"clip", "Hit"},
                  {"loop", false},
                  {"behaviours", {{{"type", "RestartRunning"}}}}},
                 {{"name", "Idle"},
                  {"behaviours",
                   {{{"type", "RandomAnimation"},
                     {"fields", {{"parameter", "Variant"}, {"count", variants}}}}}}}}},
               {"transitions",
                {{{"from", "*"}, {"to", "Hit"}, {"conditions", {{{"parameter", "Hit"}}}}},
                 {{"from", "Hit"}, {"to", "Run"}, {"exitTime", 1}}}}}}}};
}

class WorldEffectsTest : public testing_support::RunnerFixture {
  protected:
    void TearDown() override {
        // The bend is a global shader value that outlives the test, so it is set back to 0 for the
        // tests that follow.
        engine::Shader::SetGlobalFloat(engine::kCurveStrength, 0.0f);
        RunnerFixture::TearDown();
    }

    engine::Animator* MakeAnimator(int variants) {
        auto* animator = engine::CreateObject("Character")->AddComponent<engine::Animator>();
        std::string error;
        auto loaded =
            engine::AnimatorController::FromText(RunnerController(variants).dump(), &error);
        // ASSERT_TRUE would not compile here, since it returns without a value and this method
        // returns a pointer.
        EXPECT_TRUE(loaded) << error;
        animator->SetController(engine::AssetRef<engine::AnimatorController>("runner", loaded));
        return animator;
    }
};

TEST_F(WorldEffectsTest, TheRunMovesAgainAfterAHitUnlessTheCharacterIsDead) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "alive");
        engine::Animator* animator = MakeAnimator(1);
        // The track is stopped by hand, as after a hit, so any later movement must have been
        // started by the behaviour on the Hit state.
        track->StopMove();
        animator->SetBool("Dead", dead);
        animator->SetTrigger("Hit");
        // One short step enters Hit but does not finish its clip, so the track must still stand.
        animator->Step(0.05f);
        ASSERT_EQ(animator->CurrentStateName(), "Hit");
        EXPECT_FALSE(track->isMoving());
        // Six more steps add 0.3 s, more than the 0.2 s of the clip, so the animator is back in
        // Run. The dead character gets there as well, but its track stays stopped.
        for (int i = 0; i < 6; ++i) animator->Step(0.05f);
        ASSERT_EQ(animator->CurrentStateName(), "Run");
        EXPECT_EQ(track->isMoving(), !dead);
    }
}

TEST_F(WorldEffectsTest, EnteringAVariedStatePicksAVariantBelowTheCount) {
    struct Case {
        int count;
        std::set<int> drawn;
    };
    for (const Case& c : {Case{1, {0}}, Case{3, {0, 1, 2}}}) {
        SCOPED_TRACE(c.count);
        engine::Animator* animator = MakeAnimator(c.count);
        std::set<int> drawn;
        // Forty draws make a missed variant very unlikely: with three even variants, a given one
        // stays out with a chance of (2/3)^40, about one in ten million.
        for (int i = 0; i < 40; ++i) {
            // Seven lies outside both expected sets, so an entry into Idle that sets no variant
            // would show up as a 7.
            animator->SetInteger("Variant", 7);
            animator->Play("Idle");
            drawn.insert(animator->GetInteger("Variant"));
            // Leaving Idle makes the next Play a fresh entry, which is when the variant is drawn.
            animator->Play("Run");
        }
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST_F(WorldEffectsTest, TheWorldBendReachesTheShadersEveryFrame) {
    auto* curver = engine::CreateObject("Curver")->AddComponent<WorldCurver>();
    RunFrames(1);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(engine::kCurveStrength), 0.01f);
    // The first check covers the default of 0.01. Changing the value afterwards shows that it is
    // passed on again and not just once at the start.
    curver->curveStrength = 0.004f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(engine::kCurveStrength), 0.004f);
}

TEST_F(WorldEffectsTest, TheCameraKeepsADepthTextureBesideItsOtherModes) {
    engine::GameObject* object = engine::CreateObject("Camera");
    auto* camera = object->AddComponent<engine::Camera>();
    // The mode is a set of bits: 2 with bit 1 added gives 3, while a plain assignment would lose
    // the 2. Adding the component is enough, as no frame is run.
    camera->depthTextureMode = 2;
    object->AddComponent<FixMobileDepth>();
    EXPECT_EQ(camera->depthTextureMode, 3);
}

}  // namespace
}  // namespace game
