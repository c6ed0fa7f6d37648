// Shot targets and drones: one death for two hits in a frame, the body back in its pool, a door
// blasted once, a drone that drops and rises on every hit and pays its coins once, the range's
// target standing up again, and the flock's rules at their exact distances.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/combat/DroneTargetScript.h"
#include "game/combat/Flock.h"
#include "game/combat/FlockManager.h"
#include "game/combat/TargetScript.h"
#include "game/content/Coin.h"
#include "support/case_names.h"
#include "tests/game/combat/combat_fixture.h"

namespace game {
namespace {

using engine::GameObject;
using nlohmann::json;
using testing_support::Block;
using testing_support::Comp;
using testing_support::EnemyPool;
using testing_support::Thing;
using testing_support::Vec3;

// Builds two scenes: an arena with an enemy pool, a door and a flock of three drones, and a range
// with one fixed target that is stood up again. Equal minimum and maximum times make the waits in
// the tests exact.
class Targets : public testing_support::CombatFixture {
  protected:
    void AddCombatContent() override {
        json coin = Thing("Coin", {0, 0, 0}, {Comp("Coin")});
        coin["layer"] = 8;
        coin["active"] = false;
        json drone =
            Thing("Drone", {0, 0, 0},
                  {Comp("BoxCollider"), Comp("Flock"),
                   Comp("DroneTargetScript",
                        {{"minTime", 0.5f}, {"maxTime", 0.5f}, {"coins", {{"ref", "coins"}}}})},
                  {Thing("Coins", {0, 0, 0}, {}, {coin, coin, coin})});
        // The id is what the script's {"ref", "coins"} points to, so the two strings have to
        // match. The child holds three inactive coins, the source of the 3 a drone pays.
        drone["children"][0]["id"] = "coins";
        drone["tag"] = "DroneTarget";
        AddTemplate("Drone", drone);
        // The trigger spans z from 4.5 to 5.5 and lets bodies pass, so an enemy placed at z = 5
        // stands inside it.
        json door = Thing("Door", {0, 1, 5},
                          {Comp("BoxCollider", {{"size", Vec3({4, 2, 1})}, {"isTrigger", true}}),
                           Comp("Animator", {{"controller", {{"asset", "animator_door"}}}})});
        door["tag"] = "DoorAnimation";
        json flock = Thing("Flock", {0, 20, 0},
                           {Comp("FlockManager", {{"fishTemplate", {{"asset", "Drone"}}},
                                                  {"numFish", 3},
                                                  {"minSpeed", 1.0f},
                                                  {"maxSpeed", 2.0f},
                                                  {"neighbourDistance", 3.0f},
                                                  {"rotationSpeed", 2.0f}})});
        AddObjects("arena", {Block("Ground", {0, -0.5f, 0}, {30, 1, 30}),
                             EnemyPool("Pool", {0, 0, 0}, 1), door, flock});
        AddRepoAsset("animator_target", "animator", "animators/target.json");
        // With height 0.9 and centre 0.45 the hazard stands on its parent's origin. It is the part
        // that makes the target dangerous, and its collider has to follow the target down and up.
        json hazard = Thing(
            "Hazard", {0, 0.45f, 0},
            {Comp("BoxCollider", {{"size", Vec3({1.0f, 0.9f, 0.5f})}}), Comp("DeadPlatform")});
        hazard["layer"] = 9;
        json stand = Thing("Stand", {4, 0, 8},
                           {Comp("BoxCollider", {{"size", Vec3({1.3f, 1.3f, 0.2f})}}),
                            Comp("TargetScript", {{"minTime", 0.5f}, {"maxTime", 0.5f}}),
                            Comp("Animator", {{"controller", {{"asset", "animator_target"}}}})},
                           {hazard});
        stand["tag"] = "Target";
        // The second counts from when the target vanishes, about 0.5 s after the hit, so it is due
        // back about 1.5 s after the hit.
        AddObjects("range", {stand, Thing("Restock", {0, 0, 0},
                                          {Comp("TargetRestock", {{"respawnTime", 1.0f}})})});
    }

    GameObject* Enemy() { return Find<ObjectPool2>("Pool")->pooledObjects[0].Get(); }
};

TEST_F(Targets, TwoHitsInOneFrameStartOneDeathAndTheBodyGoesBackToItsPool) {
    Play("arena");
    GameObject* enemy = Enemy();
    enemy->SetActive(true);
    Step();
    auto* target = enemy->GetComponent<TargetScript>();
    // The count is static and runs on through the whole test program, so it is compared with its
    // value beforehand and not with zero.
    long before = TargetScript::downCount;
    // A hit is just a flag, so two in one frame leave the same state as one; the script sees them
    // at the next step.
    target->isHit = true;
    target->isHit = true;
    Step();
    EXPECT_EQ(TargetScript::downCount, before + 1);
    EXPECT_FALSE(enemy->GetComponent<AIController>()->enabled());
    EXPECT_FALSE(enemy->GetComponent<engine::NavMeshAgent>()->enabled());
    target->isHit = true;  // a hit while dying changes nothing
    Step();
    EXPECT_EQ(TargetScript::downCount, before + 1);
    Seconds(1.0f);
    EXPECT_FALSE(enemy->activeSelf());
    // Both flags have to be cleared on the way back to the pool, or the body would come out
    // already hit or unable to start a new death.
    EXPECT_FALSE(target->isHit);
    EXPECT_FALSE(target->routineStarted);
    EXPECT_EQ(Find<ObjectPool2>("Pool")->GetPooledObject(), enemy);
}

TEST_F(Targets, AnEnemyRunningThroughADoorBlastsItOnce) {
    Play("arena");
    GameObject* enemy = Enemy();
    enemy->SetActive(true);
    // With the agent off, the enemy stays where the test puts it instead of walking.
    enemy->GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
    Step();
    auto* doorCollider = Find<engine::BoxCollider>("Door");
    auto* door = Find<engine::Animator>("Door");
    enemy->transform().SetPosition({0, 0, 5});
    Step(3);
    // The blast switches the door's collider off, which is what keeps the second entry below from
    // counting.
    EXPECT_FALSE(doorCollider->enabled());
    // A further 0.6 s gives the animator time to move into its Blast state.
    Step(30);
    EXPECT_EQ(door->CurrentStateName(0), "Blast");
    // Leaving and coming back makes a fresh entry; merely staying inside would not test a second
    // one.
    enemy->transform().SetPosition({0, 0, -5});
    Step(3);
    enemy->transform().SetPosition({0, 0, 5});
    Step(3);
    EXPECT_FALSE(door->GetBool("Blast"));  // no trigger waits for a second blast
}

TEST_F(Targets, ADroneHitTwiceDropsAndRisesEachTimeFliesNoMoreAndPaysOnce) {
    Play("arena");
    BeginAndRun();
    auto* flock = Find<FlockManager>("Flock");
    ASSERT_EQ(flock->allFish.size(), 3u);
    GameObject* drone = flock->allFish[0].Get();
    auto* script = drone->GetComponent<DroneTargetScript>();
    int coins = controller->coins();
    // Each round waits 0.6 s against a fixed 0.5 s of lying down, so the routine has ended and the
    // drone can be hit again. The coin total is the same in both rounds because the second hit
    // adds nothing.
    for (int hit = 0; hit < 2; ++hit) {
        script->isHit = true;
        Step();
        EXPECT_TRUE(script->routineStarted) << hit;
        EXPECT_FALSE(drone->GetComponent<Flock>()->enabled()) << hit;
        Seconds(0.6f);
        EXPECT_FALSE(script->routineStarted) << hit;
        EXPECT_FALSE(script->isHit) << hit;
        EXPECT_FALSE(drone->GetComponent<Flock>()->enabled()) << hit;
        EXPECT_EQ(controller->coins(), coins + 3) << hit;
    }
}

// The range's fixed target comes back upright and dangerous a while after it vanished; an
// enemy, which its pool gives back, stays down.
TEST_F(Targets, TheRangeStandsAShotTargetUpAgainAfterItsTime) {
    Play("arena");
    // The arena stays loaded beside the range, since the enemy is taken from its pool below.
    Play("range");
    GameObject* stand = engine::FindObject("Stand");
    GameObject* enemy = Enemy();
    enemy->SetActive(true);
    Step();
    stand->GetComponent<TargetScript>()->isHit = true;
    enemy->GetComponent<TargetScript>()->isHit = true;
    Step();
    EXPECT_FALSE(stand->FindChild("Hazard")->GetComponent<engine::BoxCollider>()->enabled());
    Seconds(0.6f);
    ASSERT_FALSE(stand->activeSelf());
    // 1.4 s after the hit is still short of the 1.5 at which the target is due; the 0.4 after it
    // passes that moment.
    Seconds(0.8f);
    EXPECT_FALSE(stand->activeSelf()) << "back before its time";
    Seconds(0.4f);
    ASSERT_TRUE(stand->activeSelf());
    // The enemy was hit in the same frame and carries the same script, yet must not be stood up by
    // the range.
    EXPECT_FALSE(enemy->activeSelf());
    EXPECT_TRUE(stand->FindChild("Hazard")->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(stand->GetComponent<engine::Animator>()->CurrentStateName(0), "Up");
    stand->GetComponent<TargetScript>()->isHit = true;  // and it can be shot again
    Step(2);
    // rfind with position 0 tests for a prefix, so any state whose name begins with Death will do.
    EXPECT_EQ(stand->GetComponent<engine::Animator>()->CurrentStateName(0).rfind("Death", 0), 0u);
}

// The member starts at speed 1.5 and its neighbour at 4. A speed of 4.01 means the neighbour was
// counted, 1.5 that it was ignored.
struct RuleCase {
    float distance;  // of the one neighbour, along +x
    bool turns;      // the member turns toward +x
    float speed;     // its speed after the rules
};

class FlockRules : public Targets, public testing::WithParamInterface<RuleCase> {};

// A neighbour at exactly neighbourDistance counts; at exactly 1 unit it is not avoided. With
// the goal on the member, the pull toward the neighbour is cancelled only by avoidance.
TEST_P(FlockRules, NeighboursCountUpToTheirDistanceAndAreAvoidedBelowOneUnit) {
    Play("arena");
    auto* manager = Find<FlockManager>("Flock");
    GameObject* member = manager->allFish[0].Get();
    GameObject* other = manager->allFish[1].Get();
    // Removing the third drone leaves one possible neighbour; the step lets the removal take
    // effect.
    engine::Destroy(manager->allFish[2].Get());
    Step();
    // With both scripts disabled, the single direct call to ApplyRules is the one thing that can
    // turn the member or change its speed.
    member->GetComponent<Flock>()->SetEnabled(false);
    other->GetComponent<Flock>()->SetEnabled(false);
    member->transform().SetPosition({0, 20, 0});
    // The unrotated member looks along +z, so its forward x is 0 and any turn toward the neighbour
    // makes it positive.
    member->transform().SetRotation(glm::quat(1, 0, 0, 0));
    other->transform().SetPosition({GetParam().distance, 20, 0});
    other->GetComponent<Flock>()->speed = 4.0f;
    member->GetComponent<Flock>()->speed = 1.5f;
    // A goal at the member's own position adds no direction of its own, which leaves the
    // neighbour's pull and the avoidance.
    manager->goalPos = {0, 20, 0};
    member->GetComponent<Flock>()->ApplyRules();
    EXPECT_EQ(member->transform().forward().x > 0.01f, GetParam().turns);
    EXPECT_NEAR(member->GetComponent<Flock>()->speed, GetParam().speed, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Distances, FlockRules,
                         testing::Values(RuleCase{3.0f, true, 4.01f}, RuleCase{3.01f, false, 1.5f},
                                         RuleCase{1.0f, true, 4.01f},
                                         RuleCase{0.999f, false, 4.01f}),
                         [](const testing::TestParamInfo<RuleCase>& p) {
                             return "NeighbourAt" + ::testing_support::CaseNumber(p.param.distance);
                         });

}  // namespace
}  // namespace game
