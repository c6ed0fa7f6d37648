// The game's own animator controllers in content/, played through the contracts the game's
// behaviours rely on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

// Runs on the real content folder instead of files written by the test, so renaming a state,
// parameter or animated child there can fail these tests. Each one builds its rig with Make and
// advances it with Steps.
class GameAnimatorsTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine_.LoadContent(&error)) << error;
    }

    // An object with the children a controller's clips animate, playing the controller.
    Animator* Make(const std::string& key, const std::vector<std::string>& rig) {
        // The rig lists parents before their children, because each parent is looked up among the
        // objects made so far. "Body/Torso/Head" is split into the parent "Body/Torso" and the
        // name "Head".
        GameObject* root = CreateObject(key);
        for (const std::string& path : rig) {
            size_t slash = path.rfind('/');
            GameObject* parent =
                slash == std::string::npos ? root : root->FindChild(path.substr(0, slash));
            // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
            CreateObject(path.substr(slash + 1), parent);
        }
        std::string error;
        auto controller = GetAssets().Load<AnimatorController>(key, &error);
        // EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(controller) << error;
        auto* animator = root->AddComponent<Animator>();
        animator->SetController(AssetRef<AnimatorController>(key, controller));
        return animator;
    }

    static void Steps(Animator* a, float seconds) {
        // Runs in frames of a sixtieth of a second until the time is reached, so it may go
        // slightly over.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) a->Step(1.0f / 60.0f);
    }

    ::testing_support::TempFolder folder_;
    // Built from folder_, so it must be declared after it; members are destroyed in reverse, and
    // the engine goes before its folder.
    Engine engine_{{folder_.path(), GRIMBLE_CONTENT_DIR, true, 1}};
    LogCapture log_;
};

TEST_F(GameAnimatorsTest, TheRunnerRunsJumpsIsHitAndDies) {
    Animator* runner =
        Make("animator_runner", {"Body", "Body/Torso", "Body/Torso/Head", "Body/Torso/ArmL",
                                 "Body/Torso/ArmR", "Body/LegL", "Body/LegR"});
    runner->Play("runStart");
    runner->SetBool("Moving", true);
    Steps(runner, 0.6f);
    EXPECT_EQ(runner->CurrentStateName(), "Run");
    runner->SetFloat("JumpSpeed", 2.0f);
    runner->SetBool("Jumping", true);
    Steps(runner, 0.2f);
    EXPECT_EQ(runner->CurrentStateName(), "Jump");
    runner->SetBool("Jumping", false);
    Steps(runner, 0.2f);
    EXPECT_EQ(runner->CurrentStateName(), "Run");
    runner->SetTrigger("Hit");
    Steps(runner, 0.1f);
    EXPECT_EQ(runner->CurrentStateName(), "Hit");
    Steps(runner, 0.8f);
    EXPECT_EQ(runner->CurrentStateName(), "Run");
    runner->SetBool("Dead", true);
    Steps(runner, 0.3f);
    EXPECT_EQ(runner->CurrentStateName(), "Death");
    // An unknown parameter or state just warns and changes nothing, so a count of zero shows that
    // the names used above exist.
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(GameAnimatorsTest, AnEnemyShotWhileClimbingFallsTheSecondWay) {
    Animator* enemy = Make("animator_enemy", {"Body", "Body/Head", "Body/ArmL", "Body/ArmR",
                                              "Body/LegL", "Body/LegR"});
    enemy->SetTrigger("IsMoving");
    Steps(enemy, 0.2f);
    enemy->SetTrigger("Climb");
    Steps(enemy, 0.2f);
    ASSERT_EQ(enemy->CurrentStateName(), "Climb");
    enemy->SetTrigger("Dead1");
    // Both triggers are set while in Climb. Two seconds later the state is still Death2, so Dead1
    // did not win or take over afterwards.
    enemy->SetTrigger("Dead2");
    Steps(enemy, 2.0f);
    EXPECT_EQ(enemy->CurrentStateName(), "Death2");
}

TEST_F(GameAnimatorsTest, TheGunHasItsStatesAndGoesBackToIdle) {
    Animator* gun = Make("animator_gun", {"Model", "Model/Magazine", "Model/Slide"});
    for (const char* state : {"Fire", "Aim Fire", "Reload Out Of Ammo", "Reload Ammo Left",
                              "Inspect", "Knife Attack 1", "Knife Attack 2", "GrenadeThrow"}) {
        gun->Play(state, 0);
        EXPECT_EQ(gun->CurrentStateName(), state);
        Steps(gun, 3.5f);
        EXPECT_EQ(gun->CurrentStateName(), "Idle") << state;  // "Aim" is off: aiming ends too
        // Puts the gun back even if the check above failed, so the next state starts from Idle.
        gun->Play("Idle", 0);
    }
    gun->SetBool("Holster", true);
    Steps(gun, 0.5f);
    EXPECT_EQ(gun->CurrentStateName(), "Holster");
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(GameAnimatorsTest, ADoorIsBlastedOpenOnce) {
    Animator* door = Make("animator_door", {"Door"});
    door->SetTrigger("Blast");
    Steps(door, 1.0f);
    EXPECT_EQ(door->CurrentStateName(), "Blast");
    EXPECT_GT(door->gameObject().FindChild("Door")->transform().localPosition().z, 2.5f);
}

}  // namespace
}  // namespace engine
